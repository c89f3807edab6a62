#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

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

// On this front end a file's content is read into a document laid out away from the box;
// the dialog offers text files, and the box looks as if the TX text had been set into it.
struct FileCase {
    const char* name;
    std::string bytes;
    const char16_t* expected; // the TX text as the load left it
};

const FileCase kFileCases[] = {
    {"TwoLines", "t0 t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12 t13 t14 t15 t16",
     u"T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15 \r\nT16 "},
    // The box shows a carriage return alone as a line break; the TX text keeps it in its
    // token, as the file had it.
    {"CarriageReturnAlone", "01 02\r03\r", u"01 02\r03 "},
};

class TxFileTest : public testing::TestWithParam<FileCase> {
protected:
    CVirtualBridges m_bridges; // an empty, private set
    CMessageBoxWatcher m_boxes;
    CTempDir m_dir;
};

TEST_P(TxFileTest, TheDialogOffersTextFilesAndTheBoxShowsTheText) {
    const std::string path = m_dir.Path() + "/tx.txt";
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        SetTxBox(dlg, "old text");
        CFileDialogAnswer answer(path);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        EXPECT_EQ(dlg.GetTxText(), GetParam().expected);
        EXPECT_EQ(answer.m_filters, QStringList({"Text File(*.txt) (*.txt)"}));
        EXPECT_EQ(answer.m_suffix, "txt");
        ExpectShownAsSettingTheTextWould(dlg);
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, TxFileTest, testing::ValuesIn(kFileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using TxFileReplaceTest = TxFileTest;

// The text a load replaces goes with it, deleted away from the UI thread: a box of millions
// of characters takes that thread about as long to delete as to put in place. The box then
// shows the new text as setting it would, the second time as the first.
TEST_F(TxFileReplaceTest, TheTextShownBeforeIsDeletedAwayFromTheUiThread) {
    const std::string paths[] = {m_dir.Path() + "/first.txt", m_dir.Path() + "/second.txt"};
    std::ofstream(paths[0], std::ios::binary) << "01 02";
    std::ofstream(paths[1], std::ios::binary) << "a3 b4";
    const std::u16string expected[] = {u"01 02 ", u"A3 B4 "};
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX));
        for (int i = 0; i < 2; ++i) {
            QPointer<QTextDocument> shown = edit->document();
            std::atomic<QThread*> deletedOn{nullptr};
            QObject::connect(
                shown, &QObject::destroyed, shown,
                [&deletedOn] { deletedOn = QThread::currentThread(); }, Qt::DirectConnection);
            const CFileDialogAnswer answer(paths[i]);
            Button(dlg, IDC_BTN_OPENFILE)->click();
            EXPECT_EQ(dlg.GetTxText(), expected[i]);
            ASSERT_TRUE(PumpUntil([&] { return deletedOn.load() != nullptr; }))
                << "the text shown before load " << i << " was not deleted";
            EXPECT_NE(deletedOn.load(), QThread::currentThread()) << "load " << i;
            EXPECT_TRUE(shown.isNull());
            ExpectShownAsSettingTheTextWould(dlg);
        }
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

using TxFileClearTest = TxFileTest;

TEST_F(TxFileClearTest, ClearTxEmptiesTheBoxAndKeepsTheUsersSelections) {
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
