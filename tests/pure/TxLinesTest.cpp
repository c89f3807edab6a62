/*
 * Checks how lines of hex tokens become transmit text: each token upper-cased and followed by one
 * space, with a line break after every sixteenth. One table of cases goes through both
 * FormatTxLines and a CTxLinesBuilder emptied after each line, so the two routes must agree. A
 * second table checks the room the builder reserves, where Reserve has to come after the earlier
 * text is taken and before the lines are added.
 */
#include "transfer/TxLines.h"

#include "tests/support/ByteSequence.h"
#include "tests/support/HexTokens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// count tokens "00", "01", ... on one line, each followed by a space.
std::u16string OneLine(std::size_t count) {
    return HexTokensOf(ByteSequence(count, 0));
}

// count lines, one token each.
std::vector<std::u16string> OneTokenALine(std::size_t count) {
    std::vector<std::u16string> lines;
    const std::u16string tokens = OneLine(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A token takes three characters, two digits and a space, so token i starts at i * 3: for
        // i = 10, substr(30, 2) is "0A", without its space.
        lines.push_back(tokens.substr(i * 3, 2));
    }
    return lines;
}

struct LinesCase {
    const char* name;
    std::vector<std::u16string> lines;
    std::u16string text;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure, not
// the raw bytes of the struct.
void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

// The break follows the sixteenth token's own space, so sixteen tokens already end in "\r\n" and a
// seventeenth starts the next row. A line of nothing but whitespace still counts as one empty
// token and adds a lone space, while an empty line adds nothing.
const LinesCase kLinesCases[] = {
    {"NoLines", {}, u""},
    {"EmptyLine", {u""}, u""},
    {"TokensOfTwoLinesJoin", {u"01 02", u"03"}, u"01 02 03 "},
    {"SixteenTokensEndWithLineBreak",
     {OneLine(16)},
     u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"},
    {"SeventeenthTokenOnSecondLine",
     {OneLine(17)},
     u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
     u"10 "},
    {"FortyTokensOnOneLine",
     {OneLine(40)},
     u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
     u"10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n"
     u"20 21 22 23 24 25 26 27 "},
    {"FortyLinesOfOneToken", OneTokenALine(40),
     u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
     u"10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n"
     u"20 21 22 23 24 25 26 27 "},
    {"CountRunsAcrossLines",
     {OneLine(10), u"0A 0B 0C 0D 0E 0F 10 11"},
     u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
     u"10 11 "},
    {"LowerCaseUpperCased", {u"0x1f ab"}, u"0X1F AB "},
    {"EmptyLinesContributeNothing", {u"", u"01 02", u"", u"", u"03", u""}, u"01 02 03 "},
    {"WhitespaceLineIsOneEmptyToken", {u" \t "}, u" "},
    {"TabLineIsTheSixteenthToken",
     {OneLine(15), u"\t"},
     u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E  \r\n"},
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
        // Taking the text must not reset the token count: in CountRunsAcrossLines ten tokens are
        // taken first, and the break still has to come after the sixth token of the second line.
        joined += builder.TakeText();
        EXPECT_TRUE(builder.Text().empty());
    }
    EXPECT_EQ(joined, c.text);
}

// The case names become part of the test names, so they must be unique within the table and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTxLinesTest, testing::ValuesIn(kLinesCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Lines of count tokens "1" a space apart, the most tokens a length can hold.
std::u16string Ones(std::size_t count) {
    std::u16string line;
    for (std::size_t i = 0; i < count; ++i) {
        // No space follows the last token, so count tokens take 2 * count - 1 characters: 33 for
        // 17.
        line += i == 0 ? u"1" : u" 1";
    }
    return line;
}

struct BoundCase {
    const char* name;
    std::size_t tokensBefore;
    std::vector<std::u16string> lines;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

const BoundCase kBoundCases[] = {
    {"DenseTokens", 0, {Ones(64)}},
    // 15 tokens before and 17 dense ones: two line breaks in 34 characters, the bound itself.
    {"DenseTokensAfterFifteen", 15, {Ones(17)}},
    {"DenseLinesAfterFifteen", 15, {Ones(3), Ones(1), Ones(7), Ones(20)}},
    {"WhitespaceLines", 15, std::vector<std::u16string>(40, u" ")},
    {"OneCharacterLines", 15, std::vector<std::u16string>(64, u"a")},
    {"EmptyLines", 15, std::vector<std::u16string>(5, u"")},
    {"LongTokens", 3, {u"0x0123456789 0xabcdef", u"\tzz\u00A0\u00A0 0"}},
    {"NoLines", 15, {}},
};

class TxTextLengthBoundTest : public testing::TestWithParam<BoundCase> {};

// Room made for the lines is enough: the text stays within it and is never moved.
TEST_P(TxTextLengthBoundTest, ReservedRoomHoldsTheLines) {
    const BoundCase& c = GetParam();
    CTxLinesBuilder builder;
    // These tokens only set the position in the row. After 15, the very next token completes a row
    // and brings a break at once.
    for (std::size_t i = 0; i < c.tokensBefore; ++i) {
        builder.AddLine(u"0");
    }
    builder.TakeText();
    std::size_t inputLength = 0;
    for (const std::u16string& line : c.lines) {
        // The extra one pays for the space after a line's last token, which the input lacks: "a"
        // is one character but becomes "A ".
        inputLength += line.size() + 1;
    }
    builder.Reserve(inputLength);
    // Read only after Reserve, which may itself move the buffer; from here on the address must
    // stay the same.
    const char16_t* const storage = builder.Text().data();
    for (const std::u16string& line : c.lines) {
        builder.AddLine(line);
    }
    EXPECT_LE(builder.Text().size(), TxTextLengthBound(inputLength));
    EXPECT_EQ(builder.Text().data(), storage);
}

INSTANTIATE_TEST_SUITE_P(Cases, TxTextLengthBoundTest, testing::ValuesIn(kBoundCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Text leaves the content in place, unlike TakeText, so the second check still sees "AB " in
// front.
TEST(TxLinesBuilderTest, TextGrowsLineByLine) {
    CTxLinesBuilder builder;
    builder.AddLine(u"ab");
    EXPECT_EQ(builder.Text(), u"AB ");
    builder.AddLine(u"cd ef");
    EXPECT_EQ(builder.Text(), u"AB CD EF ");
}

} // namespace
