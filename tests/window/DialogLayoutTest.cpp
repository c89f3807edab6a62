// Where the dialogs open and whether their labels hold their texts. The cases run at the
// prefix's resolution, 96 dpi, with the other tests, and again at 120, 144 and 192 dpi
// (125, 150 and 200 % display scaling): the script at-dpi sets the prefix's LogPixels for
// that run and names the resolution in TAVRIN_TEST_DPI. Each case prints what it measured.
#include "TestDialog.h"

#include "platform/win32/DialogPlacement.h"
#include "platform/win32/WindowFontDc.h"

#include "res/WinDefs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct CentredRectCase {
    const char* name;
    RECT window;
    RECT centre;
    RECT workArea;
    RECT expected;
};

void PrintTo(const CentredRectCase& param, std::ostream* os) {
    *os << param.name;
}

const CentredRectCase kCentredRects[] = {
    {"OnTheWorkArea", {0, 0, 400, 300}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {312, 234, 712, 534}},
    {"OnItsOwnerFromWhereverItWas",
     {500, 500, 700, 600},
     {100, 100, 500, 400},
     {0, 0, 1024, 768},
     {200, 200, 400, 300}},
    {"OnAnOwnerOfOddSize", {0, 0, 51, 51}, {0, 0, 101, 101}, {0, 0, 1024, 768}, {25, 25, 76, 76}},
    {"BackInsideAtTheRightAndBottom",
     {0, 0, 300, 200},
     {800, 600, 1024, 768},
     {0, 0, 1024, 768},
     {724, 568, 1024, 768}},
    {"BackInsideAtTheLeftAndTop",
     {0, 0, 300, 200},
     {-50, -50, 100, 100},
     {0, 0, 1024, 768},
     {0, 0, 300, 200}},
    {"LargerThanTheWorkAreaShowsItsTopLeft",
     {0, 0, 1400, 1000},
     {0, 0, 1024, 768},
     {0, 0, 1024, 768},
     {0, 0, 1400, 1000}},
    {"BelowATaskbarAtTheTop",
     {0, 0, 400, 300},
     {0, 40, 1024, 768},
     {0, 40, 1024, 768},
     {312, 254, 712, 554}},
    {"OnAMonitorLeftOfThePrimary",
     {0, 0, 200, 100},
     {-1000, 100, -400, 500},
     {-1280, 0, 0, 1024},
     {-800, 250, -600, 350}},
};

class CentredRectTest : public testing::TestWithParam<CentredRectCase> {};

TEST_P(CentredRectTest, IsCentredAndInsideTheWorkArea) {
    const CentredRectCase& param = GetParam();
    const RECT rc = CentredRect(param.window, param.centre, param.workArea);
    EXPECT_EQ(rc.left, param.expected.left);
    EXPECT_EQ(rc.top, param.expected.top);
    EXPECT_EQ(rc.right, param.expected.right);
    EXPECT_EQ(rc.bottom, param.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(DialogPlacement, CentredRectTest, testing::ValuesIn(kCentredRects),
                         [](const auto& param) { return std::string(param.param.name); });

// Only a template at 0, 0 without DS_CENTER leaves the place to the program; the dialog
// manager centres a DS_CENTER dialog itself.
TEST(DialogPlacementTest, OnlyATemplateAtTheOriginWithoutDsCenterOpensCentred) {
    const DialogTemplate atOrigin{0, u"", 0, 0, 100, 50, WS_POPUP, 0, {}, {}};
    DialogTemplate centredBySystem = atOrigin;
    centredBySystem.style |= DS_CENTER;
    DialogTemplate placedRight = atOrigin;
    placedRight.x = 10;
    DialogTemplate placedLow = atOrigin;
    placedLow.y = 10;
    EXPECT_TRUE(OpensCentred(atOrigin));
    EXPECT_FALSE(OpensCentred(centredBySystem));
    EXPECT_FALSE(OpensCentred(placedRight));
    EXPECT_FALSE(OpensCentred(placedLow));
}

// The resolution the run is for; the display's must be it, or the run measures nothing new.
int ExpectedDpi() {
    const char* pszDpi = std::getenv("TAVRIN_TEST_DPI");
    return pszDpi != nullptr ? std::atoi(pszDpi) : 96;
}

int DisplayDpi(HWND hWnd) {
    HDC hdc = ::GetDC(hWnd);
    const int nDpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(hWnd, hdc);
    return nDpi;
}

RECT WindowRect(HWND hWnd) {
    RECT rc{};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

RECT WorkArea(HWND hWnd) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

void PrintRect(const char* pszWhat, const RECT& rc) {
    std::printf("  %d dpi  %-12s %5ld,%5ld  %5ld x %4ld px\n", ExpectedDpi(), pszWhat, rc.left,
                rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Along one axis: a dialog that fits the work area lies inside it, centred on [nOnStart,
// nOnEnd) to the pixel that halving rounds off, or moved from there to touch the work area's
// edge; a larger one starts at the work area's start.
void ExpectCentredAlong(const char* pszAxis, LONG nStart, LONG nEnd, LONG nOnStart, LONG nOnEnd,
                        LONG nWorkStart, LONG nWorkEnd) {
    SCOPED_TRACE(pszAxis);
    if (nEnd - nStart > nWorkEnd - nWorkStart) {
        EXPECT_EQ(nStart, nWorkStart);
        return;
    }
    EXPECT_GE(nStart, nWorkStart);
    EXPECT_LE(nEnd, nWorkEnd);
    // Twice the centres, so that an odd length stays exact.
    const bool bCentred = std::abs((nStart + nEnd) - (nOnStart + nOnEnd)) <= 2;
    EXPECT_TRUE(bCentred || nStart == nWorkStart || nEnd == nWorkEnd)
        << nStart << " to " << nEnd << ", centred on " << nOnStart << " to " << nOnEnd;
}

void ExpectCentred(const RECT& rc, const RECT& rcOn, const RECT& rcWork) {
    ExpectCentredAlong("horizontally", rc.left, rc.right, rcOn.left, rcOn.right, rcWork.left,
                       rcWork.right);
    ExpectCentredAlong("vertically", rc.top, rc.bottom, rcOn.top, rcOn.bottom, rcWork.top,
                       rcWork.bottom);
}

// The main dialog has no owner: it opens in the middle of the work area. The About box,
// opened from it as the program opens it, without a parent, belongs to the active window and
// opens in the middle of the main dialog.
TEST(DialogLayoutTest, TheMainDialogOpensCentredOnTheWorkAreaAndTheAboutBoxOnIt) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hDlg = self.GetSafeHwnd();
        ASSERT_EQ(DisplayDpi(hDlg), ExpectedDpi());
        const RECT rcMain = WindowRect(hDlg);
        const RECT rcWork = WorkArea(hDlg);
        PrintRect("work area", rcWork);
        PrintRect("main dialog", rcMain);
        ExpectCentred(rcMain, rcWork, rcWork);

        CTestDialog about(
            [&](CTestDialog& box) {
                HWND hBox = box.GetSafeHwnd();
                EXPECT_EQ(::GetWindow(hBox, GW_OWNER), hDlg);
                const RECT rcAbout = WindowRect(hBox);
                PrintRect("About box", rcAbout);
                ExpectCentred(rcAbout, rcMain, rcWork);
            },
            IDD_ABOUTBOX);
        EXPECT_EQ(about.DoModal(), IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Each text label of the dialog holds its whole text: the text's extent in the label's own
// font is no wider than the label's client area. Prints each label's figures.
void ExpectLabelsHoldTheirTexts(HWND hDlg) {
    int nLabels = 0;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        wchar_t szClass[16] = {};
        ::GetClassNameW(hChild, szClass, 16);
        wchar_t szText[64] = {};
        const int nLength = ::GetWindowTextW(hChild, szText, 64);
        const LONG style = ::GetWindowLongW(hChild, GWL_STYLE);
        if (std::wstring(szClass) != L"Static" || nLength == 0 ||
            (style & SS_TYPEMASK) == SS_ICON) {
            continue;
        }
        ++nLabels;
        SIZE size{};
        {
            const CWindowFontDc dc(hChild);
            ::GetTextExtentPoint32W(dc.Get(), szText, nLength, &size);
        }
        RECT rcClient{};
        ::GetClientRect(hChild, &rcClient);
        const std::string text(szText, szText + nLength);
        std::printf("  %d dpi  %-22s text %3ld px  label %3ld px%s\n", ExpectedDpi(),
                    ("\"" + text + "\"").c_str(), size.cx, rcClient.right,
                    size.cx > rcClient.right ? "  CLIPPED" : "");
        EXPECT_LE(size.cx, rcClient.right) << "\"" << text << "\"";
    }
    EXPECT_GT(nLabels, 0);
}

TEST(DialogLayoutTest, EveryLabelOfBothDialogsHoldsItsText) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hDlg = self.GetSafeHwnd();
        ASSERT_EQ(DisplayDpi(hDlg), ExpectedDpi());
        ExpectLabelsHoldTheirTexts(hDlg);
        CTestDialog about([](CTestDialog& box) { ExpectLabelsHoldTheirTexts(box.GetSafeHwnd()); },
                          IDD_ABOUTBOX);
        EXPECT_EQ(about.DoModal(), IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Moved to a monitor of another resolution, the dialog is laid out again from its template,
// which narrows its labels to their widths in dialog units: they are widened again after.
// Wine sends no WM_DPICHANGED; the test sends it as the system does and narrows a label
// itself.
TEST(DialogLayoutTest, ALabelIsWidenedAgainAfterAChangeOfResolution) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hDlg = self.GetSafeHwnd();
        HWND hLabel = nullptr;
        for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != nullptr && hLabel == nullptr;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            wchar_t szText[16] = {};
            ::GetWindowTextW(hChild, szText, 16);
            if (std::wstring(szText) == L"Stop Bits:") {
                hLabel = hChild;
            }
        }
        ASSERT_NE(hLabel, nullptr);
        SIZE size{};
        {
            const CWindowFontDc dc(hLabel);
            ::GetTextExtentPoint32W(dc.Get(), L"Stop Bits:", 10, &size);
        }
        RECT rcLabel = WindowRect(hLabel);
        ::SetWindowPos(hLabel, nullptr, 0, 0, size.cx / 2, rcLabel.bottom - rcLabel.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int nDpi = DisplayDpi(hDlg);
        RECT rcDialog = WindowRect(hDlg);
        ::SendMessageW(hDlg, WM_DPICHANGED, MAKEWPARAM(nDpi, nDpi),
                       reinterpret_cast<LPARAM>(&rcDialog));
        EXPECT_TRUE(CTestDialog::WaitFor([&] {
            RECT rcClient{};
            ::GetClientRect(hLabel, &rcClient);
            return rcClient.right >= size.cx;
        }));
        rcLabel = WindowRect(hLabel);
        std::printf("  %d dpi  \"Stop Bits:\" after WM_DPICHANGED: label %ld px, text %ld px\n",
                    ExpectedDpi(), rcLabel.right - rcLabel.left, size.cx);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace
