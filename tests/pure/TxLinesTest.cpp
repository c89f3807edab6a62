#include "transfer/TxLines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// count tokens "00", "01", ... each followed by its space; "\r\n" after every 16th.
std::u16string LaidOut(std::size_t count) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += {digits[(i >> 4) & 0x0F], digits[i & 0x0F], u' '};
        if (i % 16 == 15) {
            text += u"\r\n";
        }
    }
    return text;
}

// count tokens "00", "01", ... on one line, separated by a space.
std::u16string OneLine(std::size_t count) {
    std::u16string line = LaidOut(count);
    std::erase(line, u'\r');
    std::erase(line, u'\n');
    return line;
}

// count lines, one token each.
std::vector<std::u16string> OneTokenALine(std::size_t count) {
    std::vector<std::u16string> lines;
    const std::u16string tokens = OneLine(count);
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(tokens.substr(i * 3, 2));
    }
    return lines;
}

struct LinesCase {
    const char* name;
    std::vector<std::u16string> lines;
    std::u16string text;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

const LinesCase kLinesCases[] = {
    {"NoLines", {}, u""},
    {"EmptyLine", {u""}, u""},
    {"TokensOfTwoLinesJoin", {u"01 02", u"03"}, u"01 02 03 "},
    {"SixteenTokensEndWithLineBreak", {OneLine(16)}, LaidOut(16)},
    {"SeventeenthTokenOnSecondLine", {OneLine(17)}, LaidOut(17)},
    {"FortyTokensOnOneLine", {OneLine(40)}, LaidOut(40)},
    {"FortyLinesOfOneToken", OneTokenALine(40), LaidOut(40)},
    {"CountRunsAcrossLines", {OneLine(10), u"0A 0B 0C 0D 0E 0F 10 11"}, LaidOut(18)},
    {"LowerCaseUpperCased", {u"0x1f ab"}, u"0X1F AB "},
    {"EmptyLinesContributeNothing", {u"", u"01 02", u"", u"", u"03", u""}, u"01 02 03 "},
    {"WhitespaceLineIsOneEmptyToken", {u" \t "}, u" "},
    {"TabLineIsTheSixteenthToken", {OneLine(15), u"\t"}, LaidOut(15) + u" \r\n"},
    {"WhitespaceAroundAndBetweenTokens", {u"\t 01  \t02\u00A0 \u3000"}, u"01 02 "},
    {"CarriageReturnStaysInsideToken", {u"01 02\r03\r"}, u"01 02\r03 "},
    {"ByteOrderMarkStaysInFront", {u"\u00EF\u00BB\u00BF01 02"}, u"\u00EF\u00BB\u00BF01 02 "},
    {"NonHexTokensTakenAsTheyAre", {u"zz -G 0x"}, u"ZZ -G 0X "},
    {"NonAsciiLettersNotUpperCased", {u"\u00E9a \u00FF"}, u"\u00E9A \u00FF "},
};

class FormatTxLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(FormatTxLinesTest, LaysOutTheTokens) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(FormatTxLines(c.lines), c.text);
}

// Loading line by line, taking the text in pieces on the way, gives the same text.
TEST_P(FormatTxLinesTest, PiecesTakenOnTheWayJoinUp) {
    const LinesCase& c = GetParam();
    CTxLinesBuilder builder;
    std::u16string joined;
    for (const std::u16string& line : c.lines) {
        builder.AddLine(line);
        joined += builder.TakeText();
        EXPECT_TRUE(builder.Text().empty());
    }
    EXPECT_EQ(joined, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTxLinesTest, testing::ValuesIn(kLinesCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TxLinesBuilderTest, TextGrowsLineByLine) {
    CTxLinesBuilder builder;
    builder.AddLine(u"ab");
    EXPECT_EQ(builder.Text(), u"AB ");
    builder.AddLine(u"cd ef");
    EXPECT_EQ(builder.Text(), u"AB CD EF ");
}

} // namespace
