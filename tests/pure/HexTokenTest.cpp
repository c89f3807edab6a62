/*
 * Runs ParseHexToken and AppendUpperCaseAscii over tables of cases written out by hand, one test
 * per row. The parse rows pin a reading of an optional sign, an optional "0x" or "0X", then
 * hexadecimal digits up to the first other character. A token without such a digit gives no value,
 * and a longer run wraps modulo 2^32 instead of failing. The upper-case rows pin that only the
 * letters a to z change.
 */
#include "transfer/HexToken.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ParseCase {
    const char* name;
    std::u16string token;
    // Empty when the token must be refused, which is a different outcome from the value 0.
    std::optional<std::uint32_t> value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// A minus negates modulo 2^32: "-0X10" gives 0x100000000 - 0x10 = 0xFFFFFFF0. In
// "-10000000000000001" the last eight digits are 00000001, and negating them gives 0xFFFFFFFF.
// "0X0X1" has the digit 0 after its prefix and ends at the second X, so it is 0, while "0XG" has
// no digit there and is refused.
const ParseCase kParseCases[] = {
    {"LowerCaseDigit", u"a", 0x0A},
    {"LeadingZero", u"0A", 0x0A},
    {"LowerCasePrefix", u"0x0a", 0x0A},
    {"UpperCasePrefix", u"0X0A", 0x0A},
    {"PlusSign", u"+A", 0x0A},
    {"ThreeDigits", u"123", 0x123},
    {"MinusOne", u"-1", 0xFFFFFFFF},
    {"MinusWithPrefix", u"-0X10", 0xFFFFFFF0},
    {"RunEndsAtNonHex", u"7G", 0x07},
    {"ZeroBeforeNonHexIsADigit", u"0G", 0x00},
    {"LoneZero", u"0", 0x00},
    {"ZeroAfterSign", u"-0", 0x00},
    {"RunEndsAtSecondPrefix", u"0X0X1", 0x00},
    {"XAfterTwoZerosEndsRun", u"00X1", 0x00},
    {"NoBreakSpaceEndsRun", u"01\u00A002", 0x01},
    {"VerticalTabEndsRun", u"02\v03", 0x02},
    {"FullwidthDigitEndsRun", u"1\uFF11", 0x01},
    {"LargestValue", u"FFFFFFFF", 0xFFFFFFFF},
    {"NineDigitsWrap", u"100000000", 0x00000000},
    {"NineDigitsKeepLowEight", u"123456789", 0x23456789},
    {"SeventeenDigitsKeepLowEight", u"123456789ABCDEF01", 0xABCDEF01},
    {"FortyDigitsKeepLowEight", u"0123456789ABCDEF0123456789ABCDEF01234567", 0x01234567},
    {"MinusWrapsModulo2To32", u"-FFFFFFFF", 0x00000001},
    {"MinusOfLongRunNegatesLowEight", u"-10000000000000001", 0xFFFFFFFF},
    {"LeadingZerosDoNotOverflow", u"00000000000000000000000000AB", 0xAB},
    {"DigitLettersOnly", u"fF", 0xFF},
    {"LetterG", u"G7", std::nullopt},
    {"BarePrefix", u"0X", std::nullopt},
    {"BareLowerCasePrefix", u"0x", std::nullopt},
    {"PrefixThenNonHex", u"0XG", std::nullopt},
    {"SignThenBarePrefix", u"-0X", std::nullopt},
    {"PrefixThenSign", u"0X-1", std::nullopt},
    {"LoneMinus", u"-", std::nullopt},
    {"LonePlus", u"+", std::nullopt},
    {"TwoSigns", u"+-1", std::nullopt},
    {"XWithoutZero", u"X1", std::nullopt},
    {"Empty", u"", std::nullopt},
    {"LeadingSpaceIsNotSkipped", u" 1", std::nullopt},
    {"NonBreakingSpaceFirst", u"\u00A01", std::nullopt},
    {"ArabicIndicDigit", u"\u0661", std::nullopt},
    {"FullwidthDigit", u"\uFF11", std::nullopt},
};

class ParseHexTokenTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHexTokenTest, ReadsTheValue) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseHexToken(c.token), c.value);
}

// GoogleTest builds the test names from these, so each name must be unique in its table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseHexTokenTest, testing::ValuesIn(kParseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct UpperCaseCase {
    const char* name;
    std::u16string text;
    std::u16string upper;
};

void PrintTo(const UpperCaseCase& c, std::ostream* os) {
    *os << c.name;
}

const UpperCaseCase kUpperCaseCases[] = {
    {"Empty", u"", u""},
    {"HexLetters", u"0x1f ab", u"0X1F AB"},
    {"WholeAlphabet", u"abcdefghijklmnopqrstuvwxyz", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"NeighboursOfTheAlphabet", u"`{@[", u"`{@["},
    {"UpperCaseStays", u"AZ09", u"AZ09"},
    {"NonAsciiLettersStay", u"\u00EF\u00BB\u00BF\u00E9\u00FF\u0131\u017F",
     u"\u00EF\u00BB\u00BF\u00E9\u00FF\u0131\u017F"},
    {"FullwidthLettersStay", u"\uFF41", u"\uFF41"},
};

class UpperCaseAsciiTest : public testing::TestWithParam<UpperCaseCase> {};

TEST_P(UpperCaseAsciiTest, AppendsBehindExistingText) {
    const UpperCaseCase& c = GetParam();
    // The text in front is lower case on purpose: it must stay so, as only the appended part is
    // converted.
    std::u16string text = u"ab ";
    AppendUpperCaseAscii(text, c.text);
    EXPECT_EQ(text, u"ab " + c.upper);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpperCaseAsciiTest, testing::ValuesIn(kUpperCaseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
