/*
 * Checks that the icon loader yields the program's icon at the system's large size, that a window
 * hands back the icon it was given, and that the application object loads the same handle. The
 * window test runs its checks as a script inside CTestDialog while the dialog is open.
 */
#include "platform/Icon.h"

#include "res/Resource.h"

#include <gtest/gtest.h>

namespace {

// The program's icon, made from the PNG images embedded in res/, at the large-icon size.
TEST(IconTest, MainframeIconAtTheLargeIconSize) {
    HICON hIcon = LoadIconW(IDR_MAINFRAME);
    ASSERT_NE(hIcon, nullptr);
    ICONINFO info{};
    // GetIconInfo makes copies of the icon's two bitmaps, which the caller must delete; the icon
    // itself stays untouched.
    ASSERT_TRUE(::GetIconInfo(hIcon, &info));
    BITMAP colour{};
    ::GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(colour.bmHeight, ::GetSystemMetrics(SM_CYICON));
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_EQ(LoadIconW(IDR_MAINFRAME), hIcon) << "icons live as long as the program";
    EXPECT_EQ(LoadIconW(IDD_ABOUTBOX), nullptr) << "no icon of that identifier";
}

} // namespace

#include "TestDialog.h"

namespace {

TEST(IconTest, WindowTakesTheIconInBothSizes) {
    CTestDialog dlg([](CTestDialog& self) {
        HICON hIcon = LoadIconW(IDR_MAINFRAME);
        self.SetIcon(hIcon, TRUE);
        self.SetIcon(hIcon, FALSE);
        EXPECT_EQ(
            reinterpret_cast<HICON>(::SendMessageW(self.GetSafeHwnd(), WM_GETICON, ICON_BIG, 0)),
            hIcon);
        EXPECT_EQ(
            reinterpret_cast<HICON>(::SendMessageW(self.GetSafeHwnd(), WM_GETICON, ICON_SMALL, 0)),
            hIcon);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace

#include "platform/WinApp.h"

namespace {

TEST(IconTest, ApplicationLoadsTheSameIcon) {
    // The application object has to exist before AfxGetApp is used to reach it.
    CWinApp app;
    EXPECT_EQ(AfxGetApp()->LoadIcon(IDR_MAINFRAME), LoadIconW(IDR_MAINFRAME));
    EXPECT_NE(AfxGetApp()->LoadIcon(IDR_MAINFRAME), nullptr);
}

} // namespace
