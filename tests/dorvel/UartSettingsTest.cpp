/*
 * Checks the conversion between nine-byte configuration reports and UART settings, the short text
 * form of the settings, and the time a byte takes on the wire. Tables of cases feed two
 * parameterised tests. Each accepted report is parsed, formatted and built again, and must come
 * back byte for byte; each malformed one must give no settings.
 */
#include "dorvel/UartSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An empty expected value means that the report must be refused; text is then not looked at.
struct ParseCase {
    const char* name;
    std::vector<std::uint8_t> report;
    std::optional<UartSettings> expected;
    const char* text; // FormatUartSettings of expected
};

// The rate lies in bytes 2 to 5, lowest byte first: 0x80, 0x25, 0, 0 is 0x2580, or 9600. Byte 6 is
// 0 for one stop bit and 1 for two, byte 7 is 0, 1 or 2 for none, odd or even parity, and byte 8
// must be 8. The refused cases from ReportIdentifierNotZero to RateZero each change one field of a
// valid report.
const ParseCase kParseCases[] = {
    {"Rate9600OneStopNoParity",
     {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08},
     UartSettings{9600, 1, EParity::None},
     "9600 8N1"},
    {"Rate115200TwoStopEven",
     {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08},
     UartSettings{115200, 2, EParity::Even},
     "115200 8E2"},
    {"Rate57600OneStopOdd",
     {0x00, 0x01, 0x00, 0xE1, 0x00, 0x00, 0x00, 0x01, 0x08},
     UartSettings{57600, 1, EParity::Odd},
     "57600 8O1"},
    {"AllFourRateBytesCount",
     {0x00, 0x01, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x08},
     UartSettings{0x01020304, 1, EParity::None},
     "16909060 8N1"},
    {"ReportIdentifierNotZero", {0x01, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08}, {}, ""},
    {"OtherCommand", {0x00, 0x02, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08}, {}, ""},
    {"SevenDataBits", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x07}, {}, ""},
    {"StopBitsBeyondTwo", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x02, 0x00, 0x08}, {}, ""},
    {"ParityBeyondEven", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x03, 0x08}, {}, ""},
    {"RateZero", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08}, {}, ""},
    {"EightBytes", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00}, {}, ""},
    {"TenBytes", {0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00}, {}, ""},
    {"Empty", {}, {}, ""},
};

class ParseUartConfigReportTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseUartConfigReportTest, TakesOnlyWellFormedConfigurations) {
    const ParseCase& c = GetParam();
    const std::optional<UartSettings> settings = ParseUartConfigReport(c.report);
    // Stops the test on a mismatch, so both optionals hold a value wherever they are dereferenced
    // below.
    ASSERT_EQ(settings.has_value(), c.expected.has_value());
    if (settings) {
        EXPECT_EQ(*settings, *c.expected);
        EXPECT_EQ(FormatUartSettings(*settings), c.text);
        // The report the bridge gives back is the one it was given.
        const UartConfigBytes back = MakeUartConfigReport(*settings);
        EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), c.report);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseUartConfigReportTest, testing::ValuesIn(kParseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct WireCase {
    const char* name;
    UartSettings settings;
    int nBits;
    std::int64_t nByteNs;
};

// A byte takes one start bit, eight data bits, a parity bit if there is one, and the stop bits.
// Ten bits at 9600 baud last 1,041,666.67 ns, and the expected value drops the fraction.
const WireCase kWireCases[] = {
    {"NoParityOneStop", {9600, 1, EParity::None}, 10, 1'041'666},
    {"OddParityOneStop", {9600, 1, EParity::Odd}, 11, 1'145'833},
    {"EvenParityTwoStop", {9600, 2, EParity::Even}, 12, 1'250'000},
    {"NoParityTwoStop", {115200, 2, EParity::None}, 11, 95'486},
};

class WireTimeTest : public testing::TestWithParam<WireCase> {};

TEST_P(WireTimeTest, CountsStartDataParityAndStopBits) {
    const WireCase& c = GetParam();
    EXPECT_EQ(WireBitsPerByte(c.settings), c.nBits);
    EXPECT_EQ(WireByteTime(c.settings).count(), c.nByteNs);
}

INSTANTIATE_TEST_SUITE_P(Cases, WireTimeTest, testing::ValuesIn(kWireCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
