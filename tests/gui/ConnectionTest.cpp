/*
 * Runs the dialog against a bridge child process reached through a pseudo-terminal and checks that
 * receiving ends, whether by a second click on Start or by closing the dialog. Each test attaches
 * the bridge before it builds the dialog, works inside RunDialog, then pumps events until the
 * bridge has printed three close lines. The tests that click Start twice wait for the bridge's
 * config line in between, so Stop meets a connection that is already set up.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/support/PtyEnd.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

using ConnectionTest = CPtyBridgeTest;

TEST_F(ConnectionTest, StopAndClearRxDuringAFlood) {
    CChildProcess& bridge = AttachPty({"--flood"});
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        std::atomic<bool> flooding{true};
        // Writes from a second thread because this one is busy pumping the dialog's events. From
        // here to the join only EXPECT checks are used: an ASSERT would return early and destroy a
        // joinable thread, which ends the process.
        std::thread flood([&] {
            CPtyEnd far(m_linkPaths[0]);
            const std::vector<std::uint8_t> chunk(256, 0x5A);
            while (flooding) {
                far.Write(chunk);
            }
        });
        EXPECT_TRUE(PumpUntil([&] { return RxList(dlg).GetCount() > 20; }));
        Button(dlg, IDC_BTN_CLEARRX)->click();
        EXPECT_LE(RxList(dlg).GetCount(), 1);
        std::u16string first;
        RxList(dlg).GetText(0, first);
        EXPECT_EQ(first, u"");
        EXPECT_TRUE(PumpUntil([&] { return RxList(dlg).GetCount() > 5; }));
        for (const std::u16string& line : RxLines(dlg)) {
            // Rows consist of whole three-character groups, at most 96 / 3 = 32 of them; a group
            // cut in two would leave a remainder.
            EXPECT_EQ(line.size() % 3, 0u);
            EXPECT_LE(line.size(), 96u);
        }
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        const int count = RxList(dlg).GetCount();
        // The condition is never true, so this pumps for the full 100 ms. The flood is still being
        // written meanwhile, so a row delivered late would change the count.
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(RxList(dlg).GetCount(), count) << "nothing arrives after Stop";
        flooding = false;
        flood.join();
    });
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
}

TEST_F(ConnectionTest, StopWhileTheBridgeIsQuietEndsTheReader) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
    });
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
}

// Start is not clicked a second time here, so closing has to do the stopping. The inner scope
// destroys the dialog before the close lines are awaited.
TEST_F(ConnectionTest, ClosingTheDialogWhileRunningClosesBothHandles) {
    CChildProcess& bridge = AttachPty();
    {
        CTavrinDlg dlg;
        RunDialog(dlg, [&] {
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_TRUE(dlg.IsRunning());
        });
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
    }
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
}

} // namespace
