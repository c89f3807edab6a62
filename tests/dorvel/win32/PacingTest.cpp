#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include "bridge/UartConfigReport.h"

#include <string>

namespace {

using namespace std::chrono_literals;

using Clock = std::chrono::steady_clock;

struct PaceCase {
    const char* name;
    UartSettings settings;
    // 62 bytes on the wire: 620 bits at 8N1, 744 at 8E2.
    std::chrono::milliseconds atLeast;
};

class PacingTest : public CBridgeTest, public testing::WithParamInterface<PaceCase> {};

// With --pace, bytes take their time on the wire. Only the lower bound is checked: a
// loaded machine may always be slower.
TEST_P(PacingTest, PacedBridgeHoldsBytesForTheirTimeOnTheWire) {
    Attach("paced", {"--loopback", "--pace"});
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const UartConfigReport config = MakeUartConfigReport(GetParam().settings);
    ASSERT_EQ(m_api.pfnSetFeature(hHandle, config.data(), 9), 1);
    const std::string strText(31, 'p');
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(WriteReport(hHandle, OutputReport(strText)), ERROR_SUCCESS);
    ASSERT_EQ(WriteReport(hHandle, OutputReport(strText)), ERROR_SUCCESS);
    std::size_t nReceived = 0;
    while (nReceived < 62) {
        const ReadResult result = ReadReport(hHandle, 5s);
        ASSERT_EQ(result.vBytes.size(), 33u) << result.nError;
        nReceived += result.vBytes[1];
    }
    EXPECT_GE(Clock::now() - start, GetParam().atLeast);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PacingTest,
    testing::Values(PaceCase{"Rate9600EightNoneOne", {9600, 1, EParity::None}, 64ms},
                    PaceCase{"Rate9600EightEvenTwo", {9600, 2, EParity::Even}, 77ms}),
    [](const testing::TestParamInfo<PaceCase>& param) { return param.param.name; });

} // namespace
