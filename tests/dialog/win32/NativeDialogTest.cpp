// What only the native dialog has: the icon, as the system asks a window for it.
#include "tests/dialog/DialogDriver.h"

#include "platform/Icon.h"
#include "res/Resource.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

HICON AskedIcon(HWND hDlg, UINT message, WPARAM wParam) {
    return reinterpret_cast<HICON>(::SendMessageW(hDlg, message, wParam, 0));
}

TEST(NativeDialogTest, TheProgramsIconIsTheWindowsIconInBothSizesAndItsDragIcon) {
    CDialogDriver driver;
    driver.RunModal([] {
        HWND hDlg = ::GetActiveWindow();
        ASSERT_NE(hDlg, nullptr);
        HICON hIcon = LoadIconW(IDR_MAINFRAME);
        ASSERT_NE(hIcon, nullptr);
        EXPECT_EQ(AskedIcon(hDlg, WM_GETICON, ICON_BIG), hIcon);
        EXPECT_EQ(AskedIcon(hDlg, WM_GETICON, ICON_SMALL), hIcon);
        EXPECT_EQ(AskedIcon(hDlg, WM_QUERYDRAGICON, 0), hIcon);
    });
}

} // namespace
