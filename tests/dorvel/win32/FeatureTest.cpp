/*
 * Reads and changes a bridge's serial settings through feature reports, and checks the result from
 * two sides: the bytes read back and the line the bridge process prints. Each test begins with a
 * newly started bridge and one open handle, so the settings are at their defaults. Refused
 * requests must return 0 and leave the settings alone.
 */
#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include "bridge/UartConfigReport.h"

#include <vector>

namespace {

using namespace std::chrono_literals;

class FeatureTest : public CBridgeTest {
protected:
    void SetUp() override {
        m_pBridge = &Attach("a");
        m_hHandle = OpenAt(0);
        ASSERT_NE(m_hHandle, nullptr);
    }
    std::vector<std::uint8_t> GetFeatureBytes() {
        std::vector<std::uint8_t> vReport(9, 0);
        // The call returns the number of bytes, so the report is cut to that size. A failure
        // returns 0 and gives an empty vector, which no comparison with a full report can match.
        vReport.resize(static_cast<std::size_t>(m_api.pfnGetFeature(m_hHandle, vReport.data(), 9)));
        return vReport;
    }
    CChildProcess* m_pBridge = nullptr;
    void* m_hHandle = nullptr;
};

TEST_F(FeatureTest, BridgeStartsAt9600EightNoneOne) {
    // The baud rate is stored low byte first: 0x80 + 0x25 * 256 = 128 + 9472 = 9600. The final 8
    // is the number of data bits.
    const std::vector<std::uint8_t> vExpected{0, 1, 0x80, 0x25, 0, 0, 0, 0, 8};
    EXPECT_EQ(GetFeatureBytes(), vExpected);
}

struct SettingsCase {
    const char* name;
    UartSettings settings;
    const char* line;
};

class SetFeatureTest : public FeatureTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(SetFeatureTest, BridgeTakesTheReportAndGivesItBack) {
    const UartConfigReport report = MakeUartConfigReport(GetParam().settings);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 1);
    // The printed line shows that the bridge process itself took the settings, which a library
    // that merely remembered the last report could not produce.
    EXPECT_FALSE(m_pBridge->WaitForLine(GetParam().line).empty());
    EXPECT_EQ(GetFeatureBytes(), std::vector<std::uint8_t>(report.begin(), report.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SetFeatureTest,
    testing::Values(
        SettingsCase{"Rate115200EvenTwoStop", {115200, 2, EParity::Even}, "config 115200 8E2"},
        SettingsCase{"Rate57600Odd", {57600, 1, EParity::Odd}, "config 57600 8O1"},
        SettingsCase{"Rate19200TwoStop", {19200, 2, EParity::None}, "config 19200 8N2"}),
    [](const testing::TestParamInfo<SettingsCase>& param) { return param.param.name; });

TEST_F(FeatureTest, AnswersNeverReachTheInputReports) {
    const UartConfigReport report = MakeUartConfigReport({38400, 1, EParity::Even});
    ASSERT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 1);
    ASSERT_EQ(GetFeatureBytes().size(), 9u);
    // A feature answer leaking into the data stream would arrive as an input report within this
    // wait. The loopback check below shows that the silence was not a dead handle.
    EXPECT_EQ(ReadReport(m_hHandle, 300ms).nError, static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("data")), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(m_hHandle, 5s).vBytes, InputReport("data"));
}

TEST_F(FeatureTest, BuffersTooSmallAreRefused) {
    std::uint8_t report[9]{};
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, report, 1), 0);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report, 1), 0);
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, nullptr, 9), 0);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, nullptr, 9), 0);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report, 0), 0);
}

TEST_F(FeatureTest, BridgeHasNoFeatureReportButIdentifierZero) {
    // The first byte of the buffer chooses the report to fetch, so this asks for identifier 1.
    std::uint8_t report[9]{1};
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, report, 9), 0);
}

TEST_F(FeatureTest, ReportTheBridgeCannotTakeIsRefused) {
    UartConfigReport report = MakeUartConfigReport({9600, 1, EParity::None});
    report[7] = 7; // no such parity
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 0);
    EXPECT_EQ(GetFeatureBytes(), (std::vector<std::uint8_t>{0, 1, 0x80, 0x25, 0, 0, 0, 0, 8}));
}

TEST_F(FeatureTest, FeatureReportsFailOnceTheBridgeIsUnplugged) {
    // The handle stays open while its bridge goes away, so both calls below run on a connection
    // whose other end has gone.
    Detach("a");
    const UartConfigReport report = MakeUartConfigReport({9600, 1, EParity::None});
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 0);
    EXPECT_EQ(GetFeatureBytes().size(), 0u);
}

} // namespace
