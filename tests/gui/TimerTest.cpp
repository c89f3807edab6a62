#include "platform/Timer.h"
#include "platform/Dialog.h"
#include "tests/gui/GuiTestSupport.h"

#include "res/Resource.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr UINT_PTR kFirst = 1;
constexpr UINT_PTR kSecond = 2;

// A dialog that notes every WM_TIMER and kills or restarts its timers from the handler.
class CTimerDlg : public CDialogEx {
public:
    CTimerDlg() : CDialogEx(IDD_ABOUTBOX) {}

    void OnTimer(UINT_PTR nIDEvent) {
        ticks.push_back(nIDEvent);
        if (nIDEvent == kFirst && ++firstTicks == killFirstAfter) {
            firstKilled = KillTimer(this, kFirst);
            if (restartFirst) {
                SetTimer(this, kFirst, 5);
                restartFirst = false;
                firstTicks = 0;
                killFirstAfter = 2;
            }
        }
    }

    std::vector<UINT_PTR> ticks;
    int firstTicks = 0;
    int killFirstAfter = 3;
    bool restartFirst = false;
    BOOL firstKilled = FALSE;

protected:
    const AFX_MSGMAP* GetMessageMap() const override {
        static const AFX_MSGMAP map{CDialogEx::GetMessageMap(), {ON_WM_TIMER(&CTimerDlg::OnTimer)}};
        return &map;
    }
};

long CountOf(const std::vector<UINT_PTR>& ticks, UINT_PTR id) {
    return std::count(ticks.begin(), ticks.end(), id);
}

TEST(TimerTest, ATimerKilledInItsOwnHandlerNeverTicksAgain) {
    CTimerDlg dlg;
    RunDialog(dlg, [&] {
        ASSERT_EQ(SetTimer(&dlg, kFirst, 5), kFirst);
        EXPECT_TRUE(PumpUntil([&] { return dlg.firstKilled == TRUE; }));
        PumpUntil([] { return false; }, 60ms);
        EXPECT_EQ(CountOf(dlg.ticks, kFirst), 3);
        EXPECT_EQ(KillTimer(&dlg, kFirst), FALSE) << "it is no longer running";
    });
}

TEST(TimerTest, ARestartUnderTheSameIdentifierMakesAFreshTimer) {
    CTimerDlg dlg;
    dlg.restartFirst = true;
    RunDialog(dlg, [&] {
        SetTimer(&dlg, kFirst, 5);
        SetTimer(&dlg, kSecond, 5);
        // Three ticks, a kill and a restart from the handler, then two more ticks.
        EXPECT_TRUE(PumpUntil([&] { return CountOf(dlg.ticks, kFirst) == 5; }));
        PumpUntil([] { return false; }, 60ms);
        EXPECT_EQ(CountOf(dlg.ticks, kFirst), 5);
        EXPECT_GT(CountOf(dlg.ticks, kSecond), 0) << "the other timer runs on";
        EXPECT_EQ(KillTimer(&dlg, kSecond), TRUE);
        const long nSecond = CountOf(dlg.ticks, kSecond);
        PumpUntil([] { return false; }, 60ms);
        EXPECT_EQ(CountOf(dlg.ticks, kSecond), nSecond);
    });
}

// A drain timer is set and killed for every burst of input, often inside one long handler
// that never returns to the dialog's own loop.
TEST(TimerTest, SettingAndKillingOverAndOverKeepsOneTimer) {
    CTimerDlg dlg;
    RunDialog(dlg, [&] {
        for (int i = 0; i < 1000; ++i) {
            SetTimer(&dlg, kSecond, 5);
            ASSERT_EQ(KillTimer(&dlg, kSecond), TRUE);
        }
        EXPECT_EQ(dlg.GetWidget()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly).size(), 1);
        SetTimer(&dlg, kSecond, 5);
        EXPECT_TRUE(PumpUntil([&] { return CountOf(dlg.ticks, kSecond) > 0; }));
    });
}

TEST(TimerTest, AWindowWithoutItsWidgetHasNoTimers) {
    CTimerDlg dlg;
    EXPECT_EQ(SetTimer(&dlg, kFirst, 5), 0U);
    EXPECT_EQ(KillTimer(&dlg, kFirst), FALSE);
    // Timers still running when the dialog ends go with its window.
    RunDialog(dlg, [&] { SetTimer(&dlg, kSecond, 5); });
    const std::size_t nTicks = dlg.ticks.size();
    PumpUntil([] { return false; }, 60ms);
    EXPECT_EQ(dlg.ticks.size(), nTicks);
}

} // namespace
