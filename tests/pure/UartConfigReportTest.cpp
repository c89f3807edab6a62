/*
 * Pins down the nine-byte report that carries UART settings. One table goes from combo box indices
 * to report bytes, a second takes settings to a report, back to settings and on to a text such as
 * "9600 8N1", and a third lists reports that must read as no settings at all. The rate travels in
 * bytes 2 to 5, low byte first, followed by one byte each for stop bits, parity and data bits.
 */
#include "bridge/UartConfigReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The dialog's selections: indices into its combo boxes.
struct IndexCase {
    const char* name;
    int baud, stopBits, parity;
    UartConfigReport expected;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

// The index -1 leaves the four rate bytes zero while the other fields are filled in as usual;
// ParseUartConfigReport refuses that very report, as the RateZero case shows. Of stop bits and
// parity only the low byte is kept: 0x101 becomes 0x01 and 0x202 becomes 0x02.
const IndexCase kIndexCases[] = {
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

class BuildUartConfigReportTest : public testing::TestWithParam<IndexCase> {};

TEST_P(BuildUartConfigReportTest, BuildsTheNineBytes) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(BuildUartConfigReport(c.baud, c.stopBits, c.parity), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildUartConfigReportTest, testing::ValuesIn(kIndexCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Settings at any rate, the report that carries them and the text a terminal writes.
struct SettingsCase {
    const char* name;
    UartSettings settings;
    UartConfigReport report;
    const char* text;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

// Stop bits are a count here but travel one lower, so 2 becomes 0x01. The rate 12345 is 0x3039 and
// goes out as 39 30 00 00. 4000000000 does not fit a signed 32-bit integer, so the rate must stay
// unsigned throughout.
const SettingsCase kSettingsCases[] = {
    {"Rate9600OneStopNoParity",
     {9600, 1, EParity::None},
     {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08},
     "9600 8N1"},
    {"Rate115200TwoStopEven",
     {115200, 2, EParity::Even},
     {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08},
     "115200 8E2"},
    {"Rate57600OneStopOdd",
     {57600, 1, EParity::Odd},
     {0x00, 0x01, 0x00, 0xE1, 0x00, 0x00, 0x00, 0x01, 0x08},
     "57600 8O1"},
    {"RateOfNoComboEntry",
     {12345, 1, EParity::Odd},
     {0x00, 0x01, 0x39, 0x30, 0x00, 0x00, 0x00, 0x01, 0x08},
     "12345 8O1"},
    {"AllFourRateBytesCount",
     {0x01020304, 1, EParity::None},
     {0x00, 0x01, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x08},
     "16909060 8N1"},
    {"RateWithTheTopBitSet",
     {4000000000U, 1, EParity::None},
     {0x00, 0x01, 0x00, 0x28, 0x6B, 0xEE, 0x00, 0x00, 0x08},
     "4000000000 8N1"},
};

class UartSettingsReportTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(UartSettingsReportTest, MakesReadsAndWritesTheSettings) {
    const SettingsCase& c = GetParam();
    EXPECT_EQ(MakeUartConfigReport(c.settings), c.report);
    // The parser's result is an optional, so this fails both when it refuses the report and when
    // it reads other values.
    EXPECT_EQ(ParseUartConfigReport(c.report), c.settings);
    EXPECT_EQ(FormatUartSettings(c.settings), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, UartSettingsReportTest, testing::ValuesIn(kSettingsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Reports a bridge cannot take.
struct RefusedCase {
    const char* name;
    // A vector, so that a case can hold eight, ten or no bytes.
    std::vector<std::uint8_t> report;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// Apart from the empty one, each case is the valid 9600 8N1 report with one field changed, its
// last byte missing or one byte added, so a refusal has a single cause.
const RefusedCase kRefusedCases[] = {
    {"ReportIdentifierNotZero", {0x01, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08}},
    {"OtherCommand", {0x00, 0x02, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08}},
    {"SevenDataBits", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x07}},
    {"StopBitsBeyondTwo", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x02, 0x00, 0x08}},
    {"ParityBeyondEven", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x03, 0x08}},
    {"RateZero", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08}},
    {"EightBytes", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00}},
    {"TenBytes", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00}},
    {"Empty", {}},
};

class RefusedUartConfigReportTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedUartConfigReportTest, ReadsAsNoSettings) {
    EXPECT_EQ(ParseUartConfigReport(GetParam().report), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedUartConfigReportTest, testing::ValuesIn(kRefusedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
