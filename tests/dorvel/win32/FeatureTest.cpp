// Feature reports beside input reports on a Windows handle's pipe. What holds on every
// system is in FeatureCases.cpp.

#include "tests/dorvel/FeatureBytes.h"
#include "tests/dorvel/HandleFixtures.h"
#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include "bridge/UartConfigReport.h"

#include <vector>

namespace {

using namespace std::chrono_literals;

using PipeFeatureTest = TOneHandleFixture<CBridgeTest>;

TEST_F(PipeFeatureTest, AnswersNeverReachTheInputReports) {
    const UartConfigReport report = MakeUartConfigReport({38400, 1, EParity::Even});
    ASSERT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 1);
    ASSERT_EQ(FeatureBytes(m_api, m_hHandle).size(), 9u);
    EXPECT_EQ(ReadReport(m_hHandle, 300ms).nError, static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("data")), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(m_hHandle, 5s).vBytes, InputReport("data"));
}

} // namespace
