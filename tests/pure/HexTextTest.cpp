/*
 * Checks how bytes become trace text: AppendHexToken adds one byte as two upper-case hexadecimal
 * digits and a space, and FormatTraceLine builds a whole line from a report. A table compares
 * tokens written out by hand, and a loop then reads the digits of all 256 values back as numbers.
 * The last two tests pin which bytes of a report reach the line and how it ends.
 */
#include "transfer/HexText.h"

#include "tests/support/ByteSequence.h"
#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TokenCase {
    const char* name;
    std::uint8_t byte;
    std::u16string token;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

const TokenCase kTokenCases[] = {
    {"Zero", 0x00, u"00 "},
    {"LeadingZero", 0x05, u"05 "},
    {"UpperCaseLetters", 0xAB, u"AB "},
    {"LetterThenDigit", 0xC3, u"C3 "},
    {"HighBit", 0x80, u"80 "},
    {"Largest", 0xFF, u"FF "},
};

class AppendHexTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(AppendHexTokenTest, AppendsTwoDigitsAndASpace) {
    const TokenCase& c = GetParam();
    // Starts with a token already in place, so a function that overwrote the text instead of
    // appending to it would fail.
    std::u16string text = u"7E ";
    AppendHexToken(text, c.byte);
    EXPECT_EQ(text, u"7E " + c.token);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendHexTokenTest, testing::ValuesIn(kTokenCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AppendHexTokenTest, WritesEveryByteAsItsValue) {
    for (unsigned value = 0; value < 256; ++value) {
        std::u16string text;
        AppendHexToken(text, static_cast<std::uint8_t>(value));
        // Stops the test here on a wrong length, because the lines below index up to text[2].
        ASSERT_EQ(text.size(), 3u);
        EXPECT_EQ(text[2], u' ');
        const std::string digits{static_cast<char>(text[0]), static_cast<char>(text[1])};
        EXPECT_EQ(std::stoul(digits, nullptr, 16), value) << digits;
        // std::stoul reads lower-case digits just as well, so the letter case needs its own check.
        EXPECT_EQ(digits.find_first_of("abcdef"), std::string::npos) << digits;
    }
}

TEST(FormatTraceLineTest, WritesTheThirtyOnePayloadBytes) {
    std::vector<std::uint8_t> payload(31, 0x00);
    payload[0] = 0x80;
    payload[1] = 0xFF;
    payload[30] = 0x1F;
    std::u16string expected = u"80 FF ";
    for (int i = 0; i < 28; ++i) {
        expected += u"00 ";
    }
    expected += u"1F \r\n";
    const std::u16string line = FormatTraceLine(ReportOf(payload));
    EXPECT_EQ(line, expected);
    // 31 tokens of 3 characters and the two of the line end: 31 * 3 + 2 = 95.
    EXPECT_EQ(line.size(), 95u);
}

TEST(FormatTraceLineTest, LeavesOutTheIdentifierAndLength) {
    DataReport report = ReportOf(ByteSequence(31, 0x01));
    // No payload byte is 0xEE, so finding "EE" in the line could only come from the identifier.
    report[0] = 0xEE;
    report[1] = 0x1F;
    const std::u16string line = FormatTraceLine(report);
    EXPECT_EQ(line.substr(0, 9), u"01 02 03 ");
    // Offset 90 is behind 30 tokens of 3 characters, which leaves the last token and the line end.
    EXPECT_EQ(line.substr(90), u"1F \r\n");
    EXPECT_EQ(line.find(u"EE"), std::u16string::npos);
}

} // namespace
