// Open File: a text file's tokens become the TX text, sixteen to a line and upper-cased;
// a file that cannot be read, or a dialog cancelled, keeps the TX text as it was.
#include "tests/dialog/DialogCase.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

std::string Tokens(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Appended piece by piece: "t" + std::to_string(i) trips GCC 12's -Wrestrict at -O3.
        text += 't';
        text += std::to_string(i);
        text += ' ';
    }
    return text;
}

// A file of count tokens "ab", 23 to a line, and the TX text it loads as: long enough
// to go into the TX box in pieces where the box takes a long text so.
std::string ManyTokens(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i % 23 == 22 ? "ab\r\n" : "ab ";
    }
    return text;
}

std::u16string ManyTokensLoaded(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += i % 16 == 15 ? u"AB \r\n" : u"AB ";
    }
    return text;
}

constexpr int kManyTokens = 100000;

struct FileCase {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

// Names the case in test listings.
void PrintTo(const FileCase& fileCase, std::ostream* pOut) {
    *pOut << fileCase.name;
}

const FileCase kFileCases[] = {
    {"TwoLinesBecomeOne", "01 02\n03\n", u"01 02 03 "},
    {"SixteenTokensEndWithALineBreak", Tokens(16),
     u"T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15 \r\n"},
    {"SeventeenthTokenStartsTheSecondLine", Tokens(17),
     u"T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15 \r\nT16 "},
    {"EmptyLinesAddNothing", "01\n\n\n02\r\n\r\n03", u"01 02 03 "},
    {"LowerCaseComesOutUpper", "0x1f ab", u"0X1F AB "},
    {"TabLineAfterFifteenTokensIsTheSixteenth", Tokens(15) + "\n\t\n",
     u"T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14  \r\n"},
    {"ByteOneAEndsTheText", "01 02\x1A 03", u"01 02 "},
    {"ByteOrderMarkStaysBeforeTheFirstToken",
     "\xEF\xBB\xBF"
     "01 02",
     u"\u00EF\u00BB\u00BF"
     u"01 02 "},
    {"BytesAbove7FAreKept", "\xE9t\xE9", u"\u00E9T\u00E9 "},
    {"ALongFileGoesInWhole", ManyTokens(kManyTokens), ManyTokensLoaded(kManyTokens)},
};

class TxFileCase : public CDialogCase, public testing::WithParamInterface<FileCase> {};

TEST_P(TxFileCase, LoadsTheTokensSixteenToALine) {
    const std::string path = m_dir.Path() + "/tx.txt";
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    m_driver.RunModal([&] {
        m_driver.SetText(IDC_EDIT_TX, u"old text");
        m_driver.AnswerNextFileDialog(path);
        m_driver.Click(IDC_BTN_OPENFILE);
        EXPECT_TRUE(m_driver.FileDialogAnswered());
        EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(IDC_BTN_OPENFILE); }));
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), GetParam().expected);
        // As after the text was put in at once: the caret at the start.
        EXPECT_EQ(m_driver.Selection(IDC_EDIT_TX), std::make_pair(0, 0));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TxFileCase, testing::ValuesIn(kFileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using TxFileKeepCase = CDialogCase;

// The box is left as it was: the text is not put back, which would also move the caret
// to the start and take the user's selection away.
TEST_F(TxFileKeepCase, CancellingKeepsTheTextAndTheSelection) {
    m_driver.RunModal([&] {
        m_driver.SetText(IDC_EDIT_TX, u"01 02 03\r\n04");
        m_driver.Select(IDC_EDIT_TX, 3, 5);
        m_driver.AnswerNextFileDialog("");
        m_driver.Click(IDC_BTN_OPENFILE);
        EXPECT_TRUE(m_driver.FileDialogAnswered());
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), u"01 02 03\r\n04");
        EXPECT_EQ(m_driver.Selection(IDC_EDIT_TX), std::make_pair(3, 5));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// The file goes between the choice of its name and its opening, as on a removed stick.
TEST_F(TxFileKeepCase, AFileGoneBeforeItOpensKeepsTheTextAndSaysSo) {
    const std::string path = m_dir.Path() + "/gone.txt";
    std::ofstream(path) << "03 04\n";
    m_driver.RunModal([&] {
        m_driver.SetText(IDC_EDIT_TX, u"01 02");
        m_driver.AnswerNextFileDialog(path, -1, [&] { std::filesystem::remove(path); });
        m_driver.Click(IDC_BTN_OPENFILE);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return !m_driver.MessageBoxes().empty(); }));
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), u"01 02");
    });
    EXPECT_EQ(m_driver.MessageTexts(), std::vector<std::u16string>{u"Failed to open file!"});
}

} // namespace
