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

} // namespace
