/*
 * Sends clicks, keys, timers, posted messages and colour requests to a live CTestDialog and checks
 * that they arrive at the mapped handlers. A script passed to the constructor runs while the
 * dialog is open, causes the events and then reads the record or the state the handlers leave.
 * Sent messages are handled before the call returns and can be checked at once; posted messages
 * and timers need WaitForReceived to pump the queue. The last test checks data exchange between
 * controls and members instead.
 */
#include "TestDialog.h"

#include "platform/ComboBox.h"
#include "platform/Dc.h"
#include "platform/Messages.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <thread>

namespace {

TEST(MessageMapTest, ButtonClickReachesItsHandler) {
    CTestDialog dlg([](CTestDialog& self) {
        ::SendMessageW(self.GetDlgItemWidget(IDC_BTN_CLEARRX), BM_CLICK, 0, 0);
        ASSERT_EQ(self.ReceivedMessages().size(), 1U);
        EXPECT_EQ(self.ReceivedMessages()[0].wParam, static_cast<WPARAM>(IDC_BTN_CLEARRX));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A selection the program makes sends nothing; one the user makes sends CBN_SELCHANGE.
TEST(MessageMapTest, OnlyTheUsersSelectionChangeNotifies) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hBaud = self.GetDlgItemWidget(IDC_COMBO_BAUD);
        CComboBox combo;
        combo.Attach(hBaud);
        EXPECT_EQ(combo.SetCurSel(1), 1);
        combo.AddString(u"230400");
        EXPECT_EQ(combo.GetCurSel(), 1);
        EXPECT_EQ(combo.GetLBText(5), u"230400");
        // Neither the SetCurSel nor the AddString above may have told the dialog anything, so the
        // one record further down comes from the key.
        EXPECT_TRUE(self.ReceivedMessages().empty());
        ::SetFocus(hBaud);
        ::SendMessageW(hBaud, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(combo.GetCurSel(), 2);
        ASSERT_EQ(self.ReceivedMessages().size(), 1U);
        EXPECT_EQ(self.ReceivedMessages()[0].wParam, static_cast<WPARAM>(IDC_COMBO_BAUD));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(MessageMapTest, MessagePostedByAWorkerRunsOnTheWindowsThread) {
    CTestDialog dlg([](CTestDialog& self) {
        const HWND hDlg = self.GetSafeHwnd();
        std::thread worker([hDlg] { ::PostMessageW(hDlg, WM_RXQUEUED, 42, 0); });
        // The worker has ended before the wait starts, so its message is already in the window's
        // queue; the thread noted in the record must still be this one, which dispatches it.
        worker.join();
        ASSERT_TRUE(self.WaitForReceived(1));
        EXPECT_EQ(self.ReceivedMessages()[0].message, static_cast<UINT>(WM_RXQUEUED));
        EXPECT_EQ(self.ReceivedMessages()[0].wParam, 42U);
        EXPECT_EQ(self.ReceivedMessages()[0].threadId, ::GetCurrentThreadId());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(MessageMapTest, WakeUiThreadEndsAWaitEarly) {
    CTestDialog dlg([](CTestDialog&) {
        std::atomic<bool> bDone{false};
        std::thread worker([&] {
            bDone = true;
            WakeUiThread();
        });
        // WaitFor gives up after five seconds, so the wait has a bound. EXPECT, unlike ASSERT,
        // goes on after a failure and lets the join run; destroying a thread that was not joined
        // ends the program.
        EXPECT_TRUE(CTestDialog::WaitFor([&] { return bDone.load(); }));
        worker.join();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(MessageMapTest, TimerTicksUntilKilled) {
    CTestDialog dlg([](CTestDialog& self) {
        EXPECT_EQ(SetTimer(self.GetSafeHwnd(), 7, 10), 7U);
        ASSERT_TRUE(self.WaitForReceived(2));
        EXPECT_EQ(self.ReceivedMessages()[0].message, static_cast<UINT>(WM_TIMER));
        EXPECT_EQ(self.ReceivedMessages()[1].wParam, 7U);
        EXPECT_EQ(KillTimer(self.GetSafeHwnd(), 7), TRUE);
        // The second call finds no timer 7 any more and must say so.
        EXPECT_EQ(KillTimer(self.GetSafeHwnd(), 7), FALSE);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(MessageMapTest, AboutItemIsOnTheSystemMenuAndReachesTheHandler) {
    CTestDialog dlg([](CTestDialog& self) {
        // FALSE asks for the window's own copy of the system menu, the one that OnInitDialog put
        // the item into; TRUE would reset it.
        HMENU hSysMenu = ::GetSystemMenu(self.GetSafeHwnd(), FALSE);
        wchar_t text[64] = {};
        ::GetMenuStringW(hSysMenu, IDM_ABOUTBOX, text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(text, L"&About Tavrin...");
        ::SendMessageW(self.GetSafeHwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        ASSERT_EQ(self.ReceivedMessages().size(), 1U);
        EXPECT_EQ(self.ReceivedMessages()[0].message, static_cast<UINT>(WM_SYSCOMMAND));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

struct ColourCase {
    const char* name;
    UINT message;
    int controlId;
};

void PrintTo(const ColourCase& param, std::ostream* os) {
    *os << param.name;
}

class ControlColourTest : public testing::TestWithParam<ColourCase> {};

// Each kind of control's colour request reaches the dialog's WM_CTLCOLOR handler, whose
// text colour goes into the control's device context, and a brush comes back.
TEST_P(ControlColourTest, HandlersColourGoesIntoTheContext) {
    const ColourCase& colourCase = GetParam();
    CTestDialog dlg([&](CTestDialog& self) {
        // Nothing is painted here: a memory context is enough to receive the text colour, which is
        // read back after the handler has run.
        HDC hDC = ::CreateCompatibleDC(nullptr);
        const LRESULT brush =
            ::SendMessageW(self.GetSafeHwnd(), colourCase.message, reinterpret_cast<WPARAM>(hDC),
                           reinterpret_cast<LPARAM>(self.GetDlgItemWidget(colourCase.controlId)));
        EXPECT_NE(brush, 0);
        EXPECT_EQ(::GetTextColor(hDC), kTestTextColour);
        ::DeleteDC(hDC);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlColourTest,
                         testing::Values(ColourCase{"Static", WM_CTLCOLORSTATIC, IDC_STATIC},
                                         ColourCase{"Edit", WM_CTLCOLOREDIT, IDC_EDIT_TX},
                                         ColourCase{"ListBox", WM_CTLCOLORLISTBOX, IDC_LIST_RX}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DataExchangeTest, ComboIndexAndTextGoBothWays) {
    // One DoDataExchange serves both directions: UpdateData(TRUE) copies the controls into the
    // members, UpdateData(FALSE) the members into the controls.
    struct CExchangeDialog : CTestDialog {
        using CTestDialog::CTestDialog;
        void DoDataExchange(CDataExchange* pDX) override {
            DDX_CBIndex(pDX, IDC_COMBO_PARITY, m_nParity);
            DDX_Text(pDX, IDC_EDIT_TX, m_strTx);
        }
        // These starting values must already be in the controls when the script begins.
        int m_nParity = 2;
        std::u16string m_strTx = u"01 02\r\n03";
    };
    CExchangeDialog dlg([](CTestDialog& self) {
        // The cast is valid because the script gets a reference to the very dialog it was given
        // to, a CExchangeDialog here.
        auto& exchange = static_cast<CExchangeDialog&>(self);
        wchar_t text[32] = {};
        ::GetWindowTextW(self.GetDlgItemWidget(IDC_EDIT_TX), text, 32);
        EXPECT_STREQ(text, L"01 02\r\n03");
        EXPECT_EQ(::SendMessageW(self.GetDlgItemWidget(IDC_COMBO_PARITY), CB_GETCURSEL, 0, 0), 2);
        ::SendMessageW(self.GetDlgItemWidget(IDC_COMBO_PARITY), CB_SETCURSEL, 1, 0);
        ::SetWindowTextW(self.GetDlgItemWidget(IDC_EDIT_TX), L"AA\r\nBB");
        self.UpdateData(TRUE);
        EXPECT_EQ(exchange.m_nParity, 1);
        EXPECT_EQ(exchange.m_strTx, u"AA\r\nBB");
        exchange.m_nParity = 9; // outside the list: no selection
        self.UpdateData(FALSE);
        EXPECT_EQ(::SendMessageW(self.GetDlgItemWidget(IDC_COMBO_PARITY), CB_GETCURSEL, 0, 0), -1);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace
