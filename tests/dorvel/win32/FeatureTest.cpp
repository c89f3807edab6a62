// Feature reports beside input reports on a Windows handle's pipe. What holds on every
// system is in FeatureCases.cpp.

#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include "bridge/UartConfigReport.h"

#include <vector>

namespace {

using namespace std::chrono_literals;

class PipeFeatureTest : public CBridgeTest {
protected:
    void SetUp() override {
        Attach("a");
        m_hHandle = OpenAt(0);
        ASSERT_NE(m_hHandle, nullptr);
    }
    std::vector<std::uint8_t> GetFeatureBytes() {
        std::vector<std::uint8_t> vReport(9, 0);
        vReport.resize(static_cast<std::size_t>(m_api.pfnGetFeature(m_hHandle, vReport.data(), 9)));
        return vReport;
    }
    void* m_hHandle = nullptr;
};

TEST_F(PipeFeatureTest, AnswersNeverReachTheInputReports) {
    const UartConfigReport report = MakeUartConfigReport({38400, 1, EParity::Even});
    ASSERT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 1);
    ASSERT_EQ(GetFeatureBytes().size(), 9u);
    EXPECT_EQ(ReadReport(m_hHandle, 300ms).nError, static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("data")), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(m_hHandle, 5s).vBytes, InputReport("data"));
}

} // namespace
