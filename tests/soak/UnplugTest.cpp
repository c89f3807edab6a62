#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/soak/Figures.h"
#include "tests/soak/ProcessCounts.h"
#include "tests/soak/ScriptedBridgeProcess.h"
#include "tests/soak/SoakPump.h"
#include "tests/soak/SoakSizes.h"
#include "tests/soak/TxText.h"
#include "tests/support/ByteStream.h"
#include "tests/support/PtyEnd.h"
#include "tests/support/SilentFarEnd.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

const QString kDisconnected = "The Marovia HID_USB Bridge was disconnected";
const QString kFailedToOpen = "Failed to open Marovia HID_USB Bridge";

class UnplugTest : public CPtyBridgeTest {
protected:
    // Waits for the message that a fault shows, one more than before.
    QString AwaitMessage(qsizetype nBefore) {
        if (!PumpUntil([&] { return m_boxes.Texts().size() > nBefore; }, kHang)) {
            return {};
        }
        PumpFor(std::chrono::milliseconds(50)); // a second message would show by now
        EXPECT_EQ(m_boxes.Texts().size(), nBefore + 1) << m_boxes.Texts().join("; ").toStdString();
        return m_boxes.Texts().back();
    }

    // The connection is over and nothing of it is left open.
    static void ExpectEndedAndClosed(CTavrinDlg& dlg, long nDescriptorsBefore) {
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
        EXPECT_FALSE(dlg.IsBridgeOpen());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        EXPECT_EQ(CountProcess().nDescriptors, nDescriptorsBefore) << "a handle was left open";
    }

    // A bridge attached now starts, shows what its far end sends and stops cleanly.
    void ExpectUsableWithANewBridge(CTavrinDlg& dlg) {
        CChildProcess& bridge = AttachPty();
        CPtyEnd far(m_linkPaths.back());
        ASSERT_TRUE(far.Valid());
        Button(dlg, IDC_BTN_CLEARRX)->click();
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning()) << "the dialog cannot start again";
        EXPECT_FALSE(bridge.WaitForLine("config").empty());
        far.Write({0x12, 0x34, 0x56});
        EXPECT_TRUE(
            PumpUntil([&] { return RxLines(dlg) == std::vector<std::u16string>{u"12 34 56 "}; }));
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 2; }));
    }

    static void StartAndAwaitConfig(CTavrinDlg& dlg, CChildProcess& bridge) {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
    }
};

// An unplugged bridge logs no close for the handles it cuts off: that they are closed shows
// in the process's descriptors.
TEST_F(UnplugTest, DuringABlockedRead) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const long nDescriptors = CountProcess().nDescriptors;
        StartAndAwaitConfig(dlg, bridge);
        PumpFor(std::chrono::milliseconds(50));
        ASSERT_TRUE(dlg.IsReaderRunning()) << "the reader waits in its read";
        m_bridges.Detach(0);
        EXPECT_EQ(AwaitMessage(0), kDisconnected);
        ExpectEndedAndClosed(dlg, nDescriptors);
        ExpectUsableWithANewBridge(dlg);
    });
}

// The far end never reads, so the pseudo-terminal fills, then the bridge's wire, and the
// writer waits in its write when the bridge goes.
TEST_F(UnplugTest, DuringAWriteBlockedByAFarEndThatDoesNotRead) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const CSilentFarEnd far(m_linkPaths[0]);
        ASSERT_TRUE(far.Valid());
        const long nDescriptors = CountProcess().nDescriptors;
        StartAndAwaitConfig(dlg, bridge);
        SetTxText(dlg, TxTextFor(StreamBytes(31 * 20'000)));
        // Once the far end's terminal has stopped filling for a while, the bridge goes.
        std::size_t nWaiting = 0;
        int nSteadySamples = 0;
        bool bWritingThen = false;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const std::size_t nNow = far.Waiting();
            nSteadySamples = nNow > 0 && nNow == nWaiting ? nSteadySamples + 1 : 0;
            nWaiting = nNow;
            if (nSteadySamples == 3) {
                sampler.stop();
                bWritingThen = dlg.IsWritingTx();
                kill(bridge.Pid(), SIGTERM);
            }
        });
        sampler.start(100);
        Button(dlg, IDC_BTN_WRITETX)->click(); // returns when the write has failed
        EXPECT_EQ(nSteadySamples, 3) << "the far end's terminal filled up";
        EXPECT_TRUE(bWritingThen) << "the Write TX was still under way at the unplug";
        EXPECT_EQ(AwaitMessage(0), kDisconnected);
        EXPECT_EQ(Button(dlg, IDC_BTN_WRITETX)->text(), "Write TX");
        ExpectEndedAndClosed(dlg, nDescriptors);
        m_bridges.Detach(0);
        ExpectUsableWithANewBridge(dlg);
    });
}

// The bridge goes away with the configuration report in flight, unanswered: it did not
// take its settings, so the start fails as an open does.
TEST_F(UnplugTest, WhileTheConfigurationReportIsInFlight) {
    CScriptedBridgeProcess scripted(m_bridges.Dir(), "scripted", {}, {"--unplug-on-config"});
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const long nDescriptors = CountProcess().nDescriptors;
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(scripted.Process().WaitForLine("unplugged").empty());
        EXPECT_EQ(AwaitMessage(0), kFailedToOpen);
        ExpectEndedAndClosed(dlg, nDescriptors);
        ExpectUsableWithANewBridge(dlg);
    });
    const std::vector<std::string> log = scripted.Process().Lines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "open"), 3) << "refresh, transmit, receive";
    EXPECT_EQ(scripted.Process().WaitForLine("config"), "config 000180250000000008");
}

// The bridge goes away once the transmit handle is open, while the receive walk runs:
// either that walk finds no bridge, or its handle is cut off at once.
TEST_F(UnplugTest, BetweenTheTwoWalks) {
    CScriptedBridgeProcess scripted(m_bridges.Dir(), "scripted", {}, {"--unplug-on-open", "2"});
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const long nDescriptors = CountProcess().nDescriptors;
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(scripted.Process().WaitForLine("unplugged").empty());
        const QString message = AwaitMessage(0);
        EXPECT_TRUE(message == kFailedToOpen || message == kDisconnected) << message.toStdString();
        ExpectEndedAndClosed(dlg, nDescriptors);
        ExpectUsableWithANewBridge(dlg);
    });
}

// A real bridge unplugged at a range of moments from before a click on Start to after it:
// whichever step the unplug meets, the start fails with its message or the connection
// ends with its own.
TEST_F(UnplugTest, AtEveryMomentOfAStart) {
    CTavrinDlg dlg;
    int nFailedToOpen = 0;
    int nDisconnected = 0;
    RunDialog(dlg, [&] {
        for (int nOffset = 0; nOffset < kUnplugOffsets; ++nOffset) {
            CChildProcess& bridge = AttachPty();
            const long nDescriptors = CountProcess().nDescriptors;
            const qsizetype nMessages = m_boxes.Texts().size();
            const auto zero = std::chrono::steady_clock::now();
            std::thread unplug([&] {
                std::this_thread::sleep_until(zero + kUnplugStep * nOffset);
                kill(bridge.Pid(), SIGTERM);
            });
            std::this_thread::sleep_until(zero + kUnplugClickAt);
            Button(dlg, IDC_BTN_START)->click();
            unplug.join();
            const QString message = AwaitMessage(nMessages);
            nFailedToOpen += message == kFailedToOpen ? 1 : 0;
            nDisconnected += message == kDisconnected ? 1 : 0;
            ASSERT_TRUE(message == kFailedToOpen || message == kDisconnected)
                << "offset " << nOffset << ": " << message.toStdString();
            ExpectEndedAndClosed(dlg, nDescriptors);
            m_bridges.Detach(static_cast<std::size_t>(nOffset));
        }
        ExpectUsableWithANewBridge(dlg);
    });
    ReportFigures("unplug-start", std::to_string(kUnplugOffsets) + " unplugs " +
                                      std::to_string(kUnplugStep.count()) + " us apart from " +
                                      std::to_string(kUnplugClickAt.count()) +
                                      " us before a Start: " + std::to_string(nFailedToOpen) +
                                      " failed to open, " + std::to_string(nDisconnected) +
                                      " disconnected, all ended and closed");
}

} // namespace
