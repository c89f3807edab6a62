/*
 * Checks how typed hex tokens and raw bytes are packed into data reports of up to 31 payload
 * bytes. Accepted texts and refused texts sit in two tables, each driving one parameterised test
 * through BuildOutputReports. A result carries either reports or an error: the first test expects
 * no error, the second expects no reports. Raw bytes go through PackOutputReports, which has no
 * tokens to refuse and so is checked on its own.
 */
#include "transfer/OutputReports.h"

#include "tests/support/ByteSequence.h"
#include "tests/support/HexTokens.h"
#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Stays outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, which searches the namespace of InvalidToken itself.
void PrintTo(const InvalidToken& error, std::ostream* os) {
    *os << testing::PrintToString(error.token) << " at " << error.position;
}

namespace {

struct ReportsCase {
    const char* name;
    std::u16string text;
    std::vector<DataReport> reports;
};

void PrintTo(const ReportsCase& c, std::ostream* os) {
    *os << c.name;
}

// 0x01 to 0x1F, exactly one full payload; k31More goes on from 0x20, so swapped or lost bytes
// show. Both stand above the tables because dynamic initialisation within a file follows the order
// of definition.
const std::vector<std::uint8_t> k31 = ByteSequence(31, 0x01);
const std::vector<std::uint8_t> k31More = ByteSequence(31, 0x20);

// Space, tab, CR and LF separate tokens; other whitespace is only trimmed from a token's ends, so
// "02\v03" is one token. Reading stops at the first character that is no hex digit, which makes it
// 0x02, and "7G" 0x07. Of a longer number the low byte counts: "123" gives 0x23 and "-1" gives
// 0xFF.
const ReportsCase kReportsCases[] = {
    {"Empty", u"", {}},
    {"SpacesAlone", u"   ", {}},
    {"WhitespaceAndLineBreaksAlone", u" \t\r\n\r\n\u00A0\u3000\v", {}},
    {"ThreeTokens", u"01 02 03", {ReportOf({0x01, 0x02, 0x03})}},
    {"WhitespaceAroundAndBetween",
     u" \t\r\n01  \t\r\n\r\n02\n\n\t03 \r\n",
     {ReportOf({0x01, 0x02, 0x03})}},
    {"CarriageReturnsAloneSeparate", u"01\r02\r03", {ReportOf({0x01, 0x02, 0x03})}},
    {"LineFeedsAloneSeparate", u"01\n02\n03", {ReportOf({0x01, 0x02, 0x03})}},
    {"OtherWhitespaceBesideLineBreaks",
     u"01\u00A0\r\n\v02\f\n\u3000\r03\r\n \r\n",
     {ReportOf({0x01, 0x02, 0x03})}},
    {"LineBreakEndsTokenBeforeOtherWhitespace", u"01\r\u00A002", {ReportOf({0x01, 0x02})}},
    {"OneToken", u"7F", {ReportOf({0x7F})}},
    {"ThirtyOneTokensMakeOneFullReport", HexTokensOf(k31), {ReportOf(k31)}},
    {"ThirtyTwoTokensAddAPartialReport",
     HexTokensOf(k31) + u"AA",
     {ReportOf(k31), ReportOf({0xAA})}},
    {"SixtyTwoTokensMakeTwoFullReports",
     HexTokensOf(k31) + u"\r\n" + HexTokensOf(k31More),
     {ReportOf(k31), ReportOf(k31More)}},
    {"SixtyThreeTokens",
     HexTokensOf(k31) + HexTokensOf(k31More) + u"\t5A\r\n",
     {ReportOf(k31), ReportOf(k31More), ReportOf({0x5A})}},
    {"TokenValues",
     u"a 0A 0x0a +A 123 -1 7G 0G 01\u00A002",
     {ReportOf({0x0A, 0x0A, 0x0A, 0x0A, 0x23, 0xFF, 0x07, 0x00, 0x01})}},
    {"LowerCaseDigitsAndPrefix", u"ff 0xab 0Xcd", {ReportOf({0xFF, 0xAB, 0xCD})}},
    {"LowByteOfLongRun", u"123456789ABCDEF01 -100", {ReportOf({0x01, 0x00})}},
    {"VerticalTabStaysInsideToken", u"02\v03 04", {ReportOf({0x02, 0x04})}},
    {"SurrogatePairEndsRun", u"5\U0001F600 6", {ReportOf({0x05, 0x06})}},
};

class BuildOutputReportsTest : public testing::TestWithParam<ReportsCase> {};

TEST_P(BuildOutputReportsTest, PacksTheTokensIntoReports) {
    const ReportsCase& c = GetParam();
    const OutputReports result = BuildOutputReports(c.text);
    EXPECT_EQ(result.reports, c.reports);
    EXPECT_EQ(result.error, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildOutputReportsTest, testing::ValuesIn(kReportsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The error holds the token as typed, less surrounding whitespace, and its position counted in
// tokens from 1.
struct RefusalCase {
    const char* name;
    std::u16string text;
    InvalidToken error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// A token is refused when no hex digit follows its optional sign or prefix, so "0xZ" fails where
// "0G" passes as 0. In AfterAFullReport 31 + 2 good tokens come first, which puts "XY" at 34.
const RefusalCase kRefusalCases[] = {
    {"LetterFirst", u"01 G7 02", {u"G7", 2}},
    {"BarePrefix", u"0X", {u"0X", 1}},
    {"PrefixThenNonHex", u"01 02 0xZ", {u"0xZ", 3}},
    {"LoneMinus", u"01\r\n-", {u"-", 2}},
    {"LonePlus", u"+ 01", {u"+", 1}},
    {"NamedAsWritten", u"g7", {u"g7", 1}},
    {"FirstOfTwoIsNamed", u"01 zz 0x", {u"zz", 2}},
    {"TrimmedOfWhitespace", u"01 \u00A0G\u00A0\r\n", {u"G", 2}},
    {"WhitespaceInsideKept", u"zz\u00A001", {u"zz\u00A001", 1}},
    {"AfterAFullReport", HexTokensOf(k31) + HexTokensOf({0x40, 0x41}) + u"XY 42", {u"XY", 34}},
    {"LastOfManyTokens", HexTokensOf(k31) + HexTokensOf(k31More) + u"-", {u"-", 63}},
};

class BuildOutputReportsRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(BuildOutputReportsRefusalTest, RefusesTheWholeText) {
    const RefusalCase& c = GetParam();
    const OutputReports result = BuildOutputReports(c.text);
    EXPECT_EQ(result.error, std::optional<InvalidToken>(c.error));
    // One bad token discards everything, even a report already filled by the 31 tokens before it.
    EXPECT_TRUE(result.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildOutputReportsRefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Raw bytes, as a terminal writes them: 31 a report, in order, the last one partial.
TEST(PackOutputReportsTest, PacksBytesInOrderThirtyOneAReport) {
    EXPECT_TRUE(PackOutputReports({}).empty());
    // 70 bytes split into 31 + 31 + 8; the values wrap from 0xFF to 0x00 after the first 16.
    const std::vector<std::uint8_t> bytes = ByteSequence(70, 0xF0);
    EXPECT_EQ(PackOutputReports(bytes),
              (std::vector<DataReport>{ReportOf({bytes.begin(), bytes.begin() + 31}),
                                       ReportOf({bytes.begin() + 31, bytes.begin() + 62}),
                                       ReportOf({bytes.begin() + 62, bytes.end()})}));
    // An exact multiple of 31 must not leave an empty report at the end.
    EXPECT_EQ(PackOutputReports(std::vector<std::uint8_t>(31, 0)).size(), 1U);
}

} // namespace
