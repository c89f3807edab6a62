/*
 * Exports what a running connection has received, through the RX list's context menu, its
 * shortcuts and the file dialog, and checks the clipboard, the files and the message boxes that
 * result. In each test RunConnected attaches a bridge, presses Start and hands the dialog and the
 * bridge's far end to a lambda, where Receive or a feeder fills the list before the export. The
 * answer to a menu or a file dialog is created before the key or click that opens it. The texts of
 * message boxes are compared once the dialog has ended.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/MenuAnswer.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/PtyFeeder.h"
#include "tests/gui/RxListText.h"
#include "tests/support/ByteStream.h"
#include "tests/support/PtyEnd.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TestFiles.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The list as a scroll area: the mouse goes to its viewport, keys go to the widget itself. The
// cast gives null for a widget of another kind.
QAbstractScrollArea* ListWidget(CTavrinDlg& dlg) {
    return qobject_cast<QAbstractScrollArea*>(dlg.GetDlgItemWidget(IDC_LIST_RX));
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

// A right click on a row of the list, as the window system delivers it.
void RightClickRow(CTavrinDlg& dlg, int row) {
    QWidget* viewport = ListWidget(dlg)->viewport();
    const int rowHeight = ListWidget(dlg)->fontMetrics().height();
    // The middle of the row, counted from the top of an unscrolled list: with rows 16 pixels high,
    // row 1 is hit at y = 24.
    const QPoint pos(20, row * rowHeight + rowHeight / 2);
    QTest::mouseClick(viewport, Qt::RightButton, {}, pos);
    // QTest's click sends only the press and the release, so the event that opens a context menu
    // has to follow by hand.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
}

void LeftClickRow(CTavrinDlg& dlg, int row) {
    const int rowHeight = ListWidget(dlg)->fontMetrics().height();
    QTest::mouseClick(ListWidget(dlg)->viewport(), Qt::LeftButton, {},
                      QPoint(20, row * rowHeight + rowHeight / 2));
}

// Each test gets a fixture of its own, and with it a fresh bridge, an empty folder and no message
// boxes noted yet.
class RxExportTest : public CPtyBridgeTest {
protected:
    // Starts a connection on a pty bridge and runs steps with its far end.
    void RunConnected(const std::function<void(CTavrinDlg&, CPtyEnd&)>& steps,
                      std::vector<std::string> bridgeArgs = {}) {
        CChildProcess& bridge = AttachPty(std::move(bridgeArgs));
        CTavrinDlg dlg;
        RunDialog(dlg, [&] {
            CPtyEnd far(m_linkPaths.back());
            // A failed ASSERT leaves only this lambda: steps does not run then, but the test body
            // goes on after RunConnected.
            ASSERT_TRUE(far.Valid());
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_TRUE(dlg.IsRunning());
            // The bridge reports its UART settings once the dialog has sent them; steps may write
            // from the far end only after that.
            ASSERT_FALSE(bridge.WaitForLine("config").empty());
            steps(dlg, far);
        });
    }

    // Sends the bytes from the far end, a piece at a time, each shown before the next: the
    // bridge, like a real one, drops what a reader leaves unread for too long.
    static void Receive(CTavrinDlg& dlg, CPtyEnd& far, const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> sent;
        // 1000 bytes go as 400, 400 and 200; the min keeps the last piece from running past the
        // end.
        for (std::size_t at = 0; at < bytes.size(); at += 400) {
            const auto end =
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + 400, bytes.size()));
            const std::vector<std::uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                  end);
            far.Write(piece);
            sent.insert(sent.end(), piece.begin(), piece.end());
            // The comparison covers all bytes so far, because a piece seldom ends with a line: 400
            // bytes fill 12 lines of 32 and leave 16 bytes in the next, which the second piece
            // continues.
            const auto shown = ExpectedRxLines(sent);
            ASSERT_TRUE(PumpUntil([&] { return RxLines(dlg) == shown; })) << sent.size();
        }
    }

    CTempDir m_dir;
};

TEST_F(RxExportTest, CopyTakesTheSelectedLineByKeyAndByMouse) {
    RunConnected([&](CTavrinDlg& dlg, CPtyEnd& far) {
        // 100 bytes make lines of 32, 32, 32 and 4 bytes, so the last one has index 3.
        const std::vector<std::uint8_t> bytes = RandomBytes(100, 1);
        Receive(dlg, far, bytes);
        const std::vector<std::u16string> lines = ExpectedRxLines(bytes);
        // Text left from before must not pass for a copy.
        QGuiApplication::clipboard()->clear();

        // No row has been clicked yet: the selection is the one that receiving left, on the last
        // line with bytes.
        ListWidget(dlg)->setFocus();
        QTest::keyClick(ListWidget(dlg), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard(), QString::fromStdU16String(lines[3])) << "the last non-empty line";

        // Moves the selection away from the last line, so that the menu's Copy has to give a
        // different text from the key's.
        LeftClickRow(dlg, 1);
        CMenuAnswer menu([](QMenu& m) { ClickMenuItem(m, "&Copy"); });
        RightClickRow(dlg, 1);
        EXPECT_TRUE(menu.m_bShown);
        EXPECT_EQ(menu.m_items,
                  QStringList({"Since Start: 100 bytes received, 0 sent, 0 overruns", "&Copy",
                               "Copy &All", "&Save RX As...", "&Record to File..."}));
        // One entry for each item in the same order, empty where an item has no shortcut.
        EXPECT_EQ(menu.m_shortcuts, QStringList({"", "Ctrl+C", "", "Ctrl+S", ""}));
        EXPECT_EQ(Clipboard(), QString::fromStdU16String(lines[1]));
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// The menu opens from the keyboard with the Menu key and with Shift+F10.
struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// RxExportTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RxMenuKeyTest : public RxExportTest, public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(RxMenuKeyTest, CopyAllFromTheKeyboardTakesEveryLine) {
    RunConnected([&](CTavrinDlg& dlg, CPtyEnd& far) {
        // 1000 bytes fill 31 lines and put 8 bytes in a 32nd, while one line is selected: Copy All
        // must not depend on the selection.
        const std::vector<std::uint8_t> bytes = RandomBytes(1000, 2);
        Receive(dlg, far, bytes);
        QGuiApplication::clipboard()->clear();
        ListWidget(dlg)->setFocus();
        CMenuAnswer menu([](QMenu& m) { KeyToMenuItem(m, "Copy &All"); });
        QTest::keyClick(ListWidget(dlg), GetParam().key, GetParam().modifiers);
        EXPECT_TRUE(menu.m_bShown);
        EXPECT_EQ(Clipboard(), QString::fromStdString(ExpectedRxText(bytes)));
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// The names become the ends of the test names, as in
// Keys/RxMenuKeyTest.CopyAllFromTheKeyboardTakesEveryLine/MenuKey, so they must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Keys, RxMenuKeyTest,
                         testing::Values(MenuKeyCase{"MenuKey", Qt::Key_Menu, Qt::NoModifier},
                                         MenuKeyCase{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The folder goes between the choice of the name and the save, as a removed stick would.
TEST_F(RxExportTest, AFolderThatIsGoneSaysSoAndWritesNothing) {
    // A folder inside the test's own one, so that it can vanish while its parent stays to be
    // looked at afterwards.
    const std::string folder = m_dir.Path() + "/stick";
    const std::string path = folder + "/rx.txt";
    std::filesystem::create_directory(folder);
    RunConnected([&](CTavrinDlg& dlg, CPtyEnd& far) {
        Receive(dlg, far, RandomBytes(100, 5));
        // remove takes only an empty folder and throws on one with content, so nothing may have
        // been written there before the name is confirmed.
        CFileDialogAnswer answer(path, [&] { std::filesystem::remove(folder); });
        ListWidget(dlg)->setFocus();
        QTest::keyClick(ListWidget(dlg), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(PumpUntil([&] { return !m_boxes.Texts().isEmpty(); }));
    });
    EXPECT_EQ(m_boxes.Texts().join("|").toStdString(),
              "Failed to save RX to \"" + path +
                  "\": the file cannot be created in its folder (No such file or directory). "
                  "Nothing was saved.");
    // Neither the file nor the folder may have been made again by the failed save.
    EXPECT_TRUE(FolderEntries(m_dir.Path()).empty());
}

TEST_F(RxExportTest, AFullDiskSaysSoAndKeepsTheFileThatWasThere) {
    const std::string path = m_dir.Path() + "/rx.txt";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the dialog starts.
    std::ofstream(path) << "an earlier capture\n";
    RunConnected([&](CTavrinDlg& dlg, CPtyEnd& far) {
        Receive(dlg, far, RandomBytes(20000, 6));
        // The limit stands in for the full disk. 20000 bytes need at least two hex digits each,
        // 40000 characters or more, so the save fails partway, after some of it could be written.
        const CFileSizeLimit limit(4096);
        CFileDialogAnswer answer(path);
        ListWidget(dlg)->setFocus();
        QTest::keyClick(ListWidget(dlg), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(PumpUntil([&] { return !m_boxes.Texts().isEmpty(); }));
    });
    // An ASSERT, since the next checks index both texts: the question about replacing, then the
    // failure.
    ASSERT_EQ(m_boxes.Texts().size(), 2) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_boxes.Texts()[0], "rx.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(m_boxes.Texts()[1],
              QString::fromStdString("Failed to save RX to \"" + path +
                                     "\": writing failed (File too large). Nothing was saved."));
    EXPECT_EQ(ReadFile(path), "an earlier capture\n");
    // A partly written file under another name would show up here.
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"rx.txt"});
}

// Reports keep arriving while the file dialog is open and while the file is written: the
// file holds the stream from its start up to at least what was shown when the name was
// confirmed, in order, and the list goes on receiving.
TEST_F(RxExportTest, ASaveWhileReportsKeepArriving) {
    const std::string path = m_dir.Path() + "/flood.bin";
    RunConnected(
        [&](CTavrinDlg& dlg, CPtyEnd&) {
            const CPtyFeeder feeder(m_linkPaths.back());
            ASSERT_TRUE(feeder.Valid());
            // More than 200 rows mean at least 200 full ones, 6400 bytes, before the save begins.
            ASSERT_TRUE(PumpUntil([&] { return RxList(dlg).GetCount() > 200; }));
            std::size_t shownAtConfirm = 0;
            std::size_t shownWhenOpened = 0;
            CFileDialogAnswer answer(
                path, [&] { shownAtConfirm = static_cast<std::size_t>(RxList(dlg).GetCount()); });
            // The stream is compared byte by byte below, so the file must hold the raw bytes and
            // not hex text.
            answer.m_pickFilter = "Binary (*.bin)";
            answer.m_nWaitMs = 300;
            shownWhenOpened = static_cast<std::size_t>(RxList(dlg).GetCount());
            ListWidget(dlg)->setFocus();
            QTest::keyClick(ListWidget(dlg), Qt::Key_S, Qt::ControlModifier);
            // The file is read as soon as its name exists, so the whole content must be there by
            // then.
            ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path); }));
            const std::string saved = ReadFile(path);
            EXPECT_GT(shownAtConfirm, shownWhenOpened)
                << "reports arrived while the dialog was open";
            // The last row may be partly filled or empty, so only the rows before it count: 301
            // rows shown promise 9600 bytes.
            EXPECT_GE(saved.size(), (shownAtConfirm - 1) * 32);
            // Stops at the first byte that differs, so a failure gives its position instead of
            // printing the whole file.
            std::size_t firstWrong = 0;
            while (firstWrong < saved.size() &&
                   static_cast<std::uint8_t>(saved[firstWrong]) == StreamByte(firstWrong)) {
                ++firstWrong;
            }
            EXPECT_EQ(firstWrong, saved.size()) << "the file is the stream from its start";
            // The last row may again be short, hence the margin: after 6400 saved bytes it takes
            // 203 rows, of which 202 are full and hold 6464 bytes.
            EXPECT_TRUE(PumpUntil([&] {
                return static_cast<std::size_t>(RxList(dlg).GetCount()) * 32 > saved.size() + 64;
            })) << "the list goes on receiving";
        },
        {});
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// A saved hex file, loaded with Open File and sent with Write TX, arrives byte for byte.
TEST_F(RxExportTest, ASavedHexFileSentWithWriteTxArrivesAsReceived) {
    const std::string path = m_dir.Path() + "/again.txt";
    RunConnected([&](CTavrinDlg& dlg, CPtyEnd& far) {
        const std::vector<std::uint8_t> bytes = RandomBytes(2000, 7);
        Receive(dlg, far, bytes);
        {
            // The block ends this answer's life before the next one is made for the Open File
            // dialog.
            CFileDialogAnswer answer(path);
            ListWidget(dlg)->setFocus();
            QTest::keyClick(ListWidget(dlg), Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path); }));
        }
        {
            CFileDialogAnswer answer(path);
            Button(dlg, IDC_BTN_OPENFILE)->click();
            ASSERT_TRUE(PumpUntil([&] { return !dlg.GetTxText().empty(); }));
        }
        // Only what arrives from here on belongs to this Write TX.
        const std::size_t before = far.Received().size();
        Button(dlg, IDC_BTN_WRITETX)->click();
        EXPECT_TRUE(PumpUntil([&] { return far.Received().size() >= before + bytes.size(); }));
        // Pumps for 50 ms more, as the wait above ends at the expected count and surplus bytes
        // would otherwise go unnoticed.
        PumpUntil([] { return false; }, std::chrono::milliseconds(50));
        const std::vector<std::uint8_t> received = far.Received();
        EXPECT_EQ(std::vector<std::uint8_t>(received.begin() + static_cast<std::ptrdiff_t>(before),
                                            received.end()),
                  bytes);
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

} // namespace
