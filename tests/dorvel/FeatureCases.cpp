// Feature reports through the library on a virtual bridge, on every system: the bridge's
// power-on settings, a configuration taken and given back to every handle, and what the
// library refuses.

#include "BridgeCaseFixture.h"
#include "tests/dorvel/FeatureBytes.h"
#include "tests/dorvel/HandleFixtures.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using FeatureTest = TOneHandleFixture<CBridgeCaseFixture>;

TEST_F(FeatureTest, BridgeStartsAt9600EightNoneOne) {
    const std::vector<std::uint8_t> vExpected{0, 1, 0x80, 0x25, 0, 0, 0, 0, 8};
    EXPECT_EQ(FeatureBytes(m_api, m_hHandle), vExpected);
    EXPECT_EQ(vExpected, ConfigBytes({9600, 1, EParity::None}));
}

struct SettingsCase {
    const char* name;
    UartSettings settings;
    const char* line;
};

class SetFeatureTest : public FeatureTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(SetFeatureTest, BridgeTakesTheReportAndGivesItBack) {
    const std::vector<std::uint8_t> vReport = ConfigBytes(GetParam().settings);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, vReport.data(), 9), 1);
    EXPECT_TRUE(BridgeSays("a", GetParam().line));
    EXPECT_EQ(FeatureBytes(m_api, m_hHandle), vReport);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SetFeatureTest,
    testing::Values(
        SettingsCase{"Rate115200EvenTwoStop", {115200, 2, EParity::Even}, "config 115200 8E2"},
        SettingsCase{"Rate57600Odd", {57600, 1, EParity::Odd}, "config 57600 8O1"},
        SettingsCase{"Rate19200TwoStop", {19200, 2, EParity::None}, "config 19200 8N2"}),
    [](const testing::TestParamInfo<SettingsCase>& param) { return param.param.name; });

TEST_F(FeatureTest, EveryHandleReadsTheLastConfiguration) {
    void* hSecond = OpenAt(0);
    ASSERT_NE(hSecond, nullptr);
    const std::vector<std::uint8_t> vReport = ConfigBytes({57600, 2, EParity::Odd});
    ASSERT_EQ(m_api.pfnSetFeature(m_hHandle, vReport.data(), 9), 1);
    EXPECT_EQ(FeatureBytes(m_api, hSecond), vReport);
    EXPECT_EQ(FeatureBytes(m_api, m_hHandle), vReport);
}

TEST_F(FeatureTest, BuffersTooSmallAreRefused) {
    std::uint8_t report[9]{};
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, report, 1), 0);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report, 1), 0);
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, nullptr, 9), 0);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, nullptr, 9), 0);
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report, 0), 0);
}

TEST_F(FeatureTest, ShortBufferGetsTheReportsFirstBytes) {
    std::array<std::uint8_t, 4> aReport{0, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, aReport.data(), 4), 4);
    EXPECT_EQ(aReport, (std::array<std::uint8_t, 4>{0x00, 0x01, 0x80, 0x25}));
}

TEST_F(FeatureTest, BridgeHasNoFeatureReportButIdentifierZero) {
    std::uint8_t report[9]{1};
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, report, 9), 0);
    std::array<std::uint8_t, 4> aShort{1, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(m_api.pfnGetFeature(m_hHandle, aShort.data(), 4), 0);
}

TEST_F(FeatureTest, ReportTheBridgeCannotTakeIsRefused) {
    UartConfigReport report = MakeUartConfigReport({9600, 1, EParity::None});
    report[7] = 7; // no such parity
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, report.data(), 9), 0);
    EXPECT_EQ(FeatureBytes(m_api, m_hHandle), ConfigBytes({9600, 1, EParity::None}));
}

TEST_F(FeatureTest, FeatureReportsFailOnceTheBridgeIsUnplugged) {
    Detach("a");
    const std::vector<std::uint8_t> vReport = ConfigBytes({9600, 1, EParity::None});
    EXPECT_EQ(m_api.pfnSetFeature(m_hHandle, vReport.data(), 9), 0);
    EXPECT_EQ(FeatureBytes(m_api, m_hHandle).size(), 0u);
}

} // namespace
