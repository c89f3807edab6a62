#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

QString TxBox(CTavrinDlg& dlg) {
    return qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->toPlainText();
}

void SetTxBox(CTavrinDlg& dlg, const QString& text) {
    qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->setPlainText(text);
}

// The loaded document is laid out away from the box; the box must look and behave as
// when the text is set into it.
void ExpectShownAsSettingTheTextWould(CTavrinDlg& dlg) {
    auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX));
    const QString loadedText = edit->toPlainText();
    const QImage loaded = edit->grab().toImage();
    const QTextDocument& document = *edit->document();
    EXPECT_EQ(document.defaultFont(), edit->font());
    EXPECT_TRUE(document.isUndoRedoEnabled());
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(edit->textCursor().position(), 0);

    CWnd box;
    box.Attach(edit);
    box.SetWindowText(dlg.GetTxText());
    EXPECT_EQ(edit->toPlainText(), loadedText);
    EXPECT_EQ(edit->grab().toImage(), loaded);
    EXPECT_EQ(edit->document()->blockCount(), document.blockCount());
}

struct FileCase {
    const char* name;
    std::string bytes;
    const char* expected; // the TX text, its line breaks written as "\n"
};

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

const FileCase kFileCases[] = {
    {"TwoLinesBecomeOne", "01 02\n03\n", "01 02 03 "},
    {"SixteenTokensEndWithALineBreak", Tokens(16),
     "T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15 \n"},
    {"SeventeenthTokenStartsTheSecondLine", Tokens(17),
     "T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15 \nT16 "},
    {"EmptyLinesAddNothing", "01\n\n\n02\r\n\r\n03", "01 02 03 "},
    {"LowerCaseComesOutUpper", "0x1f ab", "0X1F AB "},
    {"TabLineAfterFifteenTokensIsTheSixteenth", Tokens(15) + "\n\t\n",
     "T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14  \n"},
    {"CarriageReturnsAloneStayInTheToken", "01 02\r03\r", "01 02\r03 "},
    {"ByteOneAEndsTheText", "01 02\x1A 03", "01 02 "},
    {"ByteOrderMarkStaysBeforeTheFirstToken",
     "\xEF\xBB\xBF"
     "01 02",
     "\u00EF\u00BB\u00BF"
     "01 02 "},
    {"BytesAbove7FAreKept", "\xE9t\xE9", "\u00E9T\u00E9 "},
};

class TxFileTest : public testing::TestWithParam<FileCase> {
protected:
    CVirtualBridges m_bridges; // an empty, private set
    CMessageBoxWatcher m_boxes;
    CTempDir m_dir;
};

TEST_P(TxFileTest, LoadsTheTokensSixteenToALine) {
    const std::string path = m_dir.Path() + "/tx.txt";
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        SetTxBox(dlg, "old text");
        CFileDialogAnswer answer(path);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        EXPECT_EQ(QString::fromStdU16String(dlg.GetTxText()),
                  QString::fromUtf8(GetParam().expected).replace("\n", "\r\n"));
        EXPECT_EQ(answer.m_filters, QStringList({"Text File(*.txt) (*.txt)"}));
        EXPECT_EQ(answer.m_suffix, "txt");
        ExpectShownAsSettingTheTextWould(dlg);
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, TxFileTest, testing::ValuesIn(kFileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using TxFileFailureTest = TxFileTest;

TEST_F(TxFileFailureTest, CancellingKeepsTheText) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        SetTxBox(dlg, "01 02");
        CFileDialogAnswer answer("");
        Button(dlg, IDC_BTN_OPENFILE)->click();
        EXPECT_EQ(TxBox(dlg), "01 02");
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(TxFileFailureTest, AFileThatCannotBeReadKeepsTheTextAndSaysSo) {
    const std::string fifo = m_dir.Path() + "/pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        SetTxBox(dlg, "01 02");
        CFileDialogAnswer answer(fifo);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        EXPECT_TRUE(PumpUntil([&] { return !m_boxes.Texts().isEmpty(); }));
        EXPECT_EQ(TxBox(dlg), "01 02");
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList({"Failed to open file!"}));
}

TEST_F(TxFileFailureTest, ClearTxEmptiesTheBoxAndKeepsTheUsersSelections) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        SetTxBox(dlg, "01 02");
        QComboBox* baud = Combo(dlg, IDC_COMBO_BAUD);
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down);
        Button(dlg, IDC_BTN_CLEARTX)->click();
        EXPECT_EQ(TxBox(dlg), "");
        EXPECT_EQ(baud->currentText(), "19200");
    });
}

} // namespace
