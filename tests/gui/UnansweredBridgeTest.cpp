// A bridge that does not answer its configuration report: the start waits for the report's
// timeout with the window answering, and a configuration the bridge did not take is a
// failed open.
#include "app/TavrinDlg.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/support/StoppedProcess.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The longest the UI thread went without running a 10 ms timer while this lived.
class CGapWatch {
public:
    CGapWatch() {
        m_sinceTick.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }
    double LongestMs() {
        Tick();
        return static_cast<double>(m_longestNs) / 1e6;
    }

private:
    void Tick() {
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

using UnansweredBridgeTest = CPtyBridgeTest;

// The library gives up on the report after its timeout; the window answers all the while,
// then says the bridge could not be opened and leaves nothing open.
TEST_F(UnansweredBridgeTest, AStartTheBridgeDoesNotAnswerFailsAndTheWindowKeepsAnswering) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const std::size_t nOpenedBefore = bridge.CountLines("open");
        CStoppedProcess stopped(bridge.Pid());
        CGapWatch gaps;
        QElapsedTimer took;
        took.start();
        Button(dlg, IDC_BTN_START)->click();
        // The message box is answered from inside the click.
        EXPECT_GE(took.elapsed(), 1000) << "the start did wait for the bridge";
        EXPECT_LE(gaps.LongestMs(), 100.0);
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsBridgeOpen());
        EXPECT_FALSE(dlg.IsReaderRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        stopped.Continue();
        EXPECT_TRUE(PumpUntil([&] {
            return bridge.CountLines("open") == nOpenedBefore + 2 &&
                   bridge.CountLines("close") == bridge.CountLines("open");
        })) << "both handles were opened and closed again: "
            << bridge.Summary();
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList({"Failed to open Marovia HID_USB Bridge"}));
}

// A bridge that answers late takes its settings. What the user does meanwhile is done
// without harm: a second press of Start is refused, and a setting chosen meanwhile is sent
// once the start has ended.
TEST_F(UnansweredBridgeTest, WhatTheUserDoesDuringASlowStartIsTakenInOrder) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        CStoppedProcess stopped(bridge.Pid());
        QTimer::singleShot(200, [&] {
            Button(dlg, IDC_BTN_START)->click();
            auto* parity = Combo(dlg, IDC_COMBO_PARITY);
            parity->setFocus();
            QTest::keyClick(parity, Qt::Key_Down);
        });
        QTimer::singleShot(600, [&] { stopped.Continue(); });
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_TRUE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Stop");
        EXPECT_EQ(bridge.WaitForLine("config"), "config 9600 8N1");
        EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("config 9600 8O1") == 1; }))
            << bridge.Summary();
        EXPECT_TRUE(dlg.IsRunning());
        // The refresh's handle, the first connection's two and the restart's two.
        EXPECT_TRUE(PumpUntil([&] {
            return bridge.CountLines("open") == 5 && bridge.CountLines("close") == 3;
        })) << bridge.Summary();
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// A window closed while the bridge takes its time ends with nothing open and nothing said,
// even when the bridge then takes the settings; a Refresh meanwhile walks no bridge.
TEST_F(UnansweredBridgeTest, ClosingTheWindowDuringASlowStartLeavesNothingOpen) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        CStoppedProcess stopped(bridge.Pid());
        QTimer::singleShot(100, [&] {
            Button(dlg, IDC_BTN_REFRESH)->click();
            dlg.GetWidget()->close();
        });
        QTimer::singleShot(300, [&] { stopped.Continue(); });
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_TRUE(dlg.IsEnding());
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsBridgeOpen());
        EXPECT_FALSE(dlg.IsReaderRunning());
    });
    // The refresh's handle, then the start's two: no second walk.
    EXPECT_TRUE(PumpUntil([&] {
        return bridge.CountLines("open") == 3 && bridge.CountLines("close") == 3;
    })) << bridge.Summary();
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
}

} // namespace
