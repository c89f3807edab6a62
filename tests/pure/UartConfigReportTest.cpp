#include "bridge/UartConfigReport.h"

#include <gtest/gtest.h>

namespace {

struct ReportCase {
    const char* name;
    int baud, stopBits, parity;
    UartConfigReport expected;
};

const ReportCase kReportCases[] = {
    {"FirstSettings", 0, 0, 0, {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08}},
    {"Rate115200TwoStopEven", 4, 1, 2, {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08}},
    {"Rate57600OneStopOdd", 3, 0, 1, {0x00, 0x01, 0x00, 0xE1, 0x00, 0x00, 0x00, 0x01, 0x08}},
    {"Rate19200", 1, 0, 0, {0x00, 0x01, 0x00, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x08}},
    {"Rate38400", 2, 1, 1, {0x00, 0x01, 0x00, 0x96, 0x00, 0x00, 0x01, 0x01, 0x08}},
    {"IndexOutsideTableCarriesNoRate",
     -1,
     0,
     0,
     {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08}},
    {"LowByteOfStopAndParity",
     0,
     0x101,
     0x202,
     {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x01, 0x02, 0x08}},
};

class UartConfigReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(UartConfigReportTest, BuildsTheNineBytes) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(BuildUartConfigReport(c.baud, c.stopBits, c.parity), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UartConfigReportTest, testing::ValuesIn(kReportCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Any rate, as a terminal sets it, and the report read back as a terminal writes settings.
TEST(UartConfigReportForRateTest, CarriesAnyRateAndReadsBackAsATerminalWritesIt) {
    struct Case {
        std::uint32_t rate;
        int stopBits, parity;
        UartConfigReport expected;
        const char* described;
    };
    const Case cases[] = {
        {115200, 1, 2, {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08}, "115200 8E2"},
        {12345, 0, 1, {0x00, 0x01, 0x39, 0x30, 0x00, 0x00, 0x00, 0x01, 0x08}, "12345 8O1"},
        {4000000000U,
         0,
         0,
         {0x00, 0x01, 0x00, 0x28, 0x6B, 0xEE, 0x00, 0x00, 0x08},
         "4000000000 8N1"},
    };
    for (const Case& c : cases) {
        const UartConfigReport report = BuildUartConfigReportForRate(c.rate, c.stopBits, c.parity);
        EXPECT_EQ(report, c.expected) << c.described;
        EXPECT_EQ(DescribeUartConfigReport(report), c.described);
    }
    EXPECT_EQ(BuildUartConfigReportForRate(57600, 0, 1), BuildUartConfigReport(3, 0, 1));
}

} // namespace
