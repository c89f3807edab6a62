#include "TestDialog.h"

#include "platform/ProgressDialog.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Takes the first visible progress window into *lParam.
BOOL CALLBACK TakeProgress(HWND hWnd, LPARAM lParam) {
    wchar_t className[32] = {};
    ::GetClassNameW(hWnd, className, 32);
    if (std::wstring(className) == L"TavrinProgress" && ::IsWindowVisible(hWnd) != FALSE) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The progress window of this thread, if one shows.
HWND FindProgress() {
    HWND hFound = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &TakeProgress, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

// Short work shows nothing; work past half a second shows the window over the dialog, which
// is disabled meanwhile; its Cancel button is what IsCancelled reports; the window goes with
// the object and the dialog is enabled again.
TEST(ProgressDialogTest, ShowsAfterHalfASecondAndReportsCancel) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hDlg = self.GetSafeHwnd();
        {
            CProgressDialog progress(u"Saving the RX list...", &self);
            progress.SetPos(10);
            EXPECT_EQ(FindProgress(), nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            progress.SetPos(40);
            HWND hProgress = FindProgress();
            ASSERT_NE(hProgress, nullptr);
            EXPECT_EQ(::GetWindow(hProgress, GW_OWNER), hDlg);
            EXPECT_FALSE(::IsWindowEnabled(hDlg));
            HWND hBar = ::FindWindowExW(hProgress, nullptr, L"msctls_progress32", nullptr);
            ASSERT_NE(hBar, nullptr);
            EXPECT_EQ(::SendMessageW(hBar, PBM_GETPOS, 0, 0), 40);
            EXPECT_FALSE(progress.IsCancelled());
            ::SendMessageW(::GetDlgItem(hProgress, IDCANCEL), BM_CLICK, 0, 0);
            EXPECT_TRUE(progress.IsCancelled());
        }
        EXPECT_EQ(FindProgress(), nullptr);
        EXPECT_TRUE(::IsWindowEnabled(hDlg));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace
