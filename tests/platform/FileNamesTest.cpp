/*
 * Checks the conversion of file names between UTF-16 and the native form, which here is UTF-8.
 * Well-formed names go through both functions and must match expected bytes written by hand, so an
 * error shared by the two directions can't cancel itself out. Malformed input is tested one way at
 * a time, since a replacement character can't be turned back into what it stood for.
 */
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    std::u16string text;
    std::string native;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. A failure then shows the case's name.
void PrintTo(const NameCase& nameCase, std::ostream* pOut) {
    *pOut << nameCase.name;
}

class FileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, ConvertsBothWays) {
    EXPECT_EQ(ToNativeFileName(GetParam().text), GetParam().native);
    EXPECT_EQ(FromNativeFileName(GetParam().native), GetParam().text);
}

// The UTF-8 bytes written out, not made by the code under test.
const NameCase kNameCases[] = {
    {"Ascii", u"/tmp/tx file.txt", "/tmp/tx file.txt"},
    {"Latin", u"/tmp/Gr\u00fc\u00dfe",
     "/tmp/Gr\xc3\xbc\xc3\x9f"
     "e"},
    {"ThreeBytes", u"\u20ac\u2028", "\xe2\x82\xac\xe2\x80\xa8"},
    {"SurrogatePair", u"\U0001F600.txt", "\xf0\x9f\x98\x80.txt"},
    {"Empty", u"", ""},
};

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct BrokenCase {
    const char* name;
    std::string native;
    std::u16string text;
};

void PrintTo(const BrokenCase& brokenCase, std::ostream* pOut) {
    *pOut << brokenCase.name;
}

class BrokenNativeNameTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenNativeNameTest, EachBadByteBecomesAReplacementCharacter) {
    EXPECT_EQ(FromNativeFileName(GetParam().native), GetParam().text);
}

// The expected texts count bytes, not sequences: the cut sequence e2 82 gives two U+FFFD, not one.
// f4 90 80 80 would decode to 0x110000, one past the last code point, so all four of its bytes are
// replaced.
const BrokenCase kBrokenCases[] = {
    {"Latin1Byte",
     "a\xe9"
     "b",
     u"a\ufffdb"},
    {"LoneContinuation", "\x80", u"\ufffd"},
    {"CutSequence", "\xe2\x82", u"\ufffd\ufffd"},
    {"Overlong", "\xc0\xaf", u"\ufffd\ufffd"},
    {"EncodedSurrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
    {"BeyondUnicode", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, BrokenNativeNameTest, testing::ValuesIn(kBrokenCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UnpairedSurrogateTest, BecomesAReplacementCharacter) {
    // The high surrogate is followed by a letter and the low one has nothing before it, so neither
    // forms a pair. Each becomes ef bf bd, the UTF-8 form of U+FFFD.
    const std::u16string text{u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}};
    // The literal is split because a hex escape takes every hex digit after it, and the letter b
    // is one.
    EXPECT_EQ(ToNativeFileName(text), "a\xef\xbf\xbd"
                                      "b\xef\xbf\xbd");
}

} // namespace
