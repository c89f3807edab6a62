/*
 * Checks the splitting of text into tokens and the whitespace test that goes with it. NextToken
 * returns the first token and moves the caller's view on to the rest, so calling it until the view
 * is empty walks a whole text. Two character sets are at work: space and tab end a token, while
 * the wider whitespace set is just trimmed from the ends of the token and the rest.
 */
#include "transfer/NextToken.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Every character of the whitespace set; all others must not be whitespace.
const std::set<char16_t> kWhitespace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

TEST(IsTxWhitespaceTest, HoldsExactlyTheWhitespaceSet) {
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        EXPECT_EQ(IsTxWhitespace(unit), kWhitespace.count(unit) == 1)
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

struct TokenCase {
    const char* name;
    std::u16string source;
    std::u16string token;
    // What the caller's view must hold after the call, already trimmed at both ends.
    std::u16string rest;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

const TokenCase kTokenCases[] = {
    {"Empty", u"", u"", u""},
    {"SpacesAlone", u"   ", u"", u""},
    {"EveryKindOfWhitespaceAlone",
     u" \t\r\n\v\f\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000", u"", u""},
    {"SingleToken", u"01", u"01", u""},
    {"TwoTokens", u"01 02", u"01", u"02"},
    {"TabSeparates", u"01\t02", u"01", u"02"},
    {"RunsOfSpacesAndTabsAreOneSeparator", u" \t 01 \t \t02 03\t ", u"01", u"02 03"},
    {"FirstOfSpaceAndTabCuts", u"01\t02 03", u"01", u"02 03"},
    {"NoBreakSpaceInsideStaysInToken", u"01\u00A002 03", u"01\u00A002", u"03"},
    {"NoBreakSpaceBeforeCutIsTrimmed", u"01\u00A0 02", u"01", u"02"},
    {"WhitespaceAfterCutIsTrimmed", u"01 \u00A0\u3000\v02", u"01", u"02"},
    {"CarriageReturnInsideStaysInToken", u"02\r03 04", u"02\r03", u"04"},
    {"LineFeedDoesNotSeparate", u"02\n03", u"02\n03", u""},
    {"TrailingWhitespaceOfLastToken", u"01\u3000\r\n", u"01", u""},
    {"TrailingWhitespaceOfRest", u"01 02\u2028", u"01", u"02"},
    {"NextLineIsNotWhitespace", u"\u0085 01", u"\u0085", u"01"},
    {"ZeroWidthSpaceIsNotWhitespace", u"\u200B01 02", u"\u200B01", u"02"},
    {"IdeographicSpaceIsTrimmed", u"\u3000\u205F01", u"01", u""},
};

class NextTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(NextTokenTest, SplitsTheNextToken) {
    const TokenCase& c = GetParam();
    std::u16string_view source = c.source;
    EXPECT_EQ(NextToken(source), c.token);
    // Relies on the call above having moved the view; c.source itself is unchanged.
    EXPECT_EQ(source, c.rest);
}

// The token and the rest are views into the caller's text, never copies.
TEST_P(NextTokenTest, TokenAndRestViewTheSourceText) {
    // Has to be a reference: the pointers below are compared with the very buffer that the view
    // looks at.
    const TokenCase& c = GetParam();
    const char16_t* begin = c.source.data();
    const char16_t* end = begin + c.source.size();
    std::u16string_view source = c.source;
    const std::u16string_view token = NextToken(source);
    for (const std::u16string_view part : {token, source}) {
        // Holds for empty parts too, so a default view with a null pointer would fail even where
        // the text compares equal.
        EXPECT_GE(part.data(), begin);
        EXPECT_LE(part.data() + part.size(), end);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NextTokenTest, testing::ValuesIn(kTokenCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct SplitCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> tokens;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

// The loop looks for an empty text before anything is trimmed, so whitespace alone still enters it
// once and yields one empty token, while "" yields none.
const SplitCase kSplitCases[] = {
    {"Empty", u"", {}},
    {"WhitespaceAloneGivesOneEmptyToken", u" \t\u00A0 ", {u""}},
    {"ThreeTokens", u"01 02 03", {u"01", u"02", u"03"}},
    {"MixedSeparators", u"\t01  02\t\t03 \u00A0", {u"01", u"02", u"03"}},
    {"OtherWhitespaceAroundSeparators", u"01\v \f02\u2003\t\u2003x", {u"01", u"02", u"x"}},
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

// Splitting as the callers do: take tokens for as long as the text is not empty.
TEST_P(SplitTest, SplitsAWholeText) {
    const SplitCase& c = GetParam();
    std::u16string_view source = c.text;
    std::vector<std::u16string> tokens;
    while (!source.empty()) {
        // emplace_back makes the owned string; the conversion from a view is explicit, so
        // push_back would not compile.
        tokens.emplace_back(NextToken(source));
    }
    EXPECT_EQ(tokens, c.tokens);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, testing::ValuesIn(kSplitCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
