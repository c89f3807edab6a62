// What only the native dialog has: where it opens, the icon, as the system asks a window for
// it and as the minimised dialog paints it, and the labels as the static controls draw them
// in the font the dialog manager gave the dialog.
#include "tests/dialog/DialogDriver.h"

#include "platform/Icon.h"
#include "platform/win32/WindowFontDc.h"
#include "res/Resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The template puts the dialog at 0, 0, which leaves its place to the program: it opens in
// the middle of the work area, as the Qt window does on Linux.
TEST(NativeDialogTest, TheMainDialogOpensInTheMiddleOfTheWorkArea) {
    CDialogDriver driver;
    driver.RunModal([] {
        HWND hDlg = ::GetActiveWindow();
        ASSERT_NE(hDlg, nullptr);
        RECT rc{};
        ::GetWindowRect(hDlg, &rc);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(
            ::GetMonitorInfoW(::MonitorFromWindow(hDlg, MONITOR_DEFAULTTONEAREST), &monitor));
        const RECT& rcWork = monitor.rcWork;
        // Twice the centres, so that an odd size stays exact; halving rounds off a pixel.
        EXPECT_LE(std::abs((rc.left + rc.right) - (rcWork.left + rcWork.right)), 2)
            << rc.left << " to " << rc.right;
        EXPECT_LE(std::abs((rc.top + rc.bottom) - (rcWork.top + rcWork.bottom)), 2)
            << rc.top << " to " << rc.bottom;
    });
}

// The pixels of a square of the window, from its top left corner, row by row.
std::vector<COLORREF> WindowPixels(HWND hWnd, POINT at, int nSize) {
    std::vector<COLORREF> vPixels;
    HDC hdc = ::GetWindowDC(hWnd);
    for (int y = at.y; y < at.y + nSize; ++y) {
        for (int x = at.x; x < at.x + nSize; ++x) {
            vPixels.push_back(::GetPixel(hdc, x, y));
        }
    }
    ::ReleaseDC(hWnd, hdc);
    return vPixels;
}

// The icon as DrawIcon draws it on a background of one colour.
std::vector<COLORREF> IconPixels(HICON hIcon, COLORREF background, int nSize) {
    HDC hScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, nSize, nSize);
    const HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    HBRUSH hBrush = ::CreateSolidBrush(background);
    const RECT rect{0, 0, nSize, nSize};
    ::FillRect(hdc, &rect, hBrush);
    ::DrawIcon(hdc, 0, 0, hIcon);
    std::vector<COLORREF> vPixels;
    for (int y = 0; y < nSize; ++y) {
        for (int x = 0; x < nSize; ++x) {
            vPixels.push_back(::GetPixel(hdc, x, y));
        }
    }
    ::DeleteObject(hBrush);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    return vPixels;
}

// Minimised, the dialog paints its icon in the middle of its client area. Since Windows
// Vista, and under Wine, a minimised window has no client area to show it in, so the test
// marks the dialog minimised by its style alone, which keeps its size. A minimised window
// paints in the coordinates of its whole window, which a real one is the icon of.
TEST(NativeDialogTest, TheMinimisedDialogPaintsItsIconInTheMiddle) {
    CDialogDriver driver;
    driver.RunModal([] {
        HWND hDlg = ::GetActiveWindow();
        ASSERT_NE(hDlg, nullptr);
        const int nSize = ::GetSystemMetrics(SM_CXICON);
        RECT rect{};
        ::GetClientRect(hDlg, &rect);
        const POINT middle{(rect.right - nSize + 1) / 2, (rect.bottom - nSize + 1) / 2};
        const std::vector<COLORREF> vShown = WindowPixels(hDlg, middle, nSize);

        const LONG_PTR nStyle = ::GetWindowLongPtrW(hDlg, GWL_STYLE);
        ::SetWindowLongPtrW(hDlg, GWL_STYLE, nStyle | WS_MINIMIZE);
        ASSERT_TRUE(::IsIconic(hDlg));
        ::RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const std::vector<COLORREF> vMinimised = WindowPixels(hDlg, middle, nSize);
        ::SetWindowLongPtrW(hDlg, GWL_STYLE, nStyle);
        ::RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);

        // The background is what the icon's erase left, as the corner shows.
        EXPECT_EQ(vMinimised, IconPixels(LoadIconW(IDR_MAINFRAME), vMinimised.front(), nSize));
        EXPECT_NE(vMinimised, vShown);
    });
}

struct Label {
    HWND hControl;
    std::wstring strText;
};

// EnumChildWindows' callback: the dialog's text labels.
BOOL CALLBACK CollectLabel(HWND hChild, LPARAM lParam) {
    wchar_t szClass[16] = {};
    ::GetClassNameW(hChild, szClass, 16);
    wchar_t szText[64] = {};
    ::GetWindowTextW(hChild, szText, 64);
    if (std::wstring(szClass) == L"Static" && szText[0] != L'\0') {
        reinterpret_cast<std::vector<Label>*>(lParam)->push_back({hChild, szText});
    }
    return TRUE;
}

// The rightmost column of a label, drawn by the control itself into a bitmap, that holds
// ink of the dialog's text colour; -1 for none.
int RightmostInk(HWND hControl, COLORREF ink) {
    RECT rect{};
    ::GetClientRect(hControl, &rect);
    HDC hScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, rect.right, rect.bottom);
    const HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    ::SendMessageW(hControl, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT);
    int nRightmost = -1;
    for (int x = 0; x < rect.right; ++x) {
        for (int y = 0; y < rect.bottom; ++y) {
            if (::GetPixel(hdc, x, y) == ink) {
                nRightmost = x;
                break;
            }
        }
    }
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    return nRightmost;
}

// A label shows each of its words, as far as its width goes. Word wrapping would move a
// word that does not fit below a label one line tall, out of sight: the main dialog's
// "Stop Bits:", a few pixels wider than its label in Tahoma, then read "Stop".
TEST(NativeDialogTest, EachLabelShowsItsTextAsFarAsItsWidth) {
    CDialogDriver driver;
    driver.RunModal([] {
        HWND hDlg = ::GetActiveWindow();
        ASSERT_NE(hDlg, nullptr);
        std::vector<Label> labels;
        ::EnumChildWindows(hDlg, CollectLabel, reinterpret_cast<LPARAM>(&labels));
        ASSERT_GE(labels.size(), 6u) << "Device, Baud Rate, Stop Bits, Parity, RX and TX";
        const CWindowFontDc dc(hDlg);
        for (const Label& label : labels) {
            // Ink past the last space shows that the last word is on the label's line; a
            // word alone shows its last character.
            const std::size_t nSpace = label.strText.rfind(L' ');
            const std::wstring strBefore = nSpace != std::wstring::npos
                                               ? label.strText.substr(0, nSpace + 1)
                                               : label.strText.substr(0, label.strText.size() - 1);
            SIZE before{};
            ::GetTextExtentPoint32W(dc.Get(), strBefore.c_str(), static_cast<int>(strBefore.size()),
                                    &before);
            RECT rect{};
            ::GetClientRect(label.hControl, &rect);
            EXPECT_GE(RightmostInk(label.hControl, RGB(0, 0, 255)),
                      std::min<int>(before.cx, rect.right - 1))
                << "\"" << std::string(label.strText.begin(), label.strText.end()) << "\" in "
                << rect.right << " px";
        }
    });
}

} // namespace
