/*
 * Writes exact bytes to a temporary file and reads them back through CStdioFile line by line,
 * comparing the UTF-16 lines that come out. ReadLines does the reading for the table of short
 * texts and for one very long line. A last test covers paths that Open must refuse.
 */
#include "platform/StdioFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Uses EXPECT because the fatal ASSERT macros need a function returning void. ReadString gives
// false at the end of the text; Failed is asked afterwards to tell that end from a read error.
std::vector<std::u16string> ReadLines(const std::filesystem::path& path) {
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.u16string()));
    std::vector<std::u16string> lines;
    std::u16string line;
    while (file.ReadString(line)) {
        lines.push_back(line);
    }
    EXPECT_FALSE(file.Failed());
    return lines;
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
};

// A line end closes a line and opens none: "01\n02\n" gives two lines, not a third empty one. The
// literal with \x1A is split because a hex escape takes every hex digit that follows, and would
// swallow the "04".
const TextCase kTextCases[] = {
    {"Empty", "", {}},
    {"OneLineWithoutLineFeed", "01 02", {u"01 02"}},
    {"LineFeedEndsALine", "01\n02\n", {u"01", u"02"}},
    {"CarriageReturnBeforeLineFeedGoesWithIt", "01\r\n02\r\n", {u"01", u"02"}},
    {"EmptyLinesStay", "01\n\n\n02", {u"01", u"", u"", u"02"}},
    {"CarriageReturnsAloneStayInTheLine", "01\r02\r03", {u"01\r02\r03"}},
    {"CarriageReturnOfALastLineStays", "01\r", {u"01\r"}},
    {"ByteOneAEndsTheText",
     std::string("01 02\n03\x1A"
                 "04\n05"),
     {u"01 02", u"03"}},
    {"ByteOrderMarkIsThreeCharacters",
     "\xEF\xBB\xBF"
     "01",
     {u"\u00EF\u00BB\u00BF"
      u"01"}},
    {"BytesAbove7FAreCharactersOfTheSameCode", "\x80\xFF", {u"\u0080\u00FF"}},
    {"NulBytesAreKept", std::string("a\0b", 3), {std::u16string(u"a\0b", 3)}},
};

class StdioFileTest : public testing::TestWithParam<TextCase> {};

TEST_P(StdioFileTest, ReadsLinesInTextMode) {
    const CTempDir folder;
    const std::filesystem::path path = std::filesystem::path(folder.Path()) / "tx.txt";
    // Binary mode keeps Windows from turning \n into \r\n. The stream is a temporary, so the file
    // is flushed and closed before ReadLines opens it.
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    EXPECT_EQ(ReadLines(path), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, StdioFileTest, testing::ValuesIn(kTextCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StdioFileLongTest, ALineLongerThanTheReadBufferStaysWhole) {
    const CTempDir folder;
    const std::filesystem::path path = std::filesystem::path(folder.Path()) / "long.txt";
    // 196625 characters: the extra 17 keep the line's end off a multiple of 65536.
    const std::string longLine(3 * 65536 + 17, 'A');
    std::ofstream(path, std::ios::binary) << longLine << "\r\nB";
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::u16string(longLine.size(), u'A'));
    EXPECT_EQ(lines[1], u"B");
}

TEST(StdioFileOpenTest, RefusesAFolderAndAMissingFile) {
    const CTempDir folder;
    const std::filesystem::path base = folder.Path();
    // On Linux a plain fopen for reading accepts a folder and only the later reads fail, so the
    // folder is a case of its own beside the missing file.
    for (const std::filesystem::path& path : {base, base / "missing.txt"}) {
        CStdioFile file;
        EXPECT_FALSE(file.Open(path.u16string())) << path;
    }
}

} // namespace
