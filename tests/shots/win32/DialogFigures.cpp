#include "tests/shots/win32/DialogFigures.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Narrow(std::u16string_view text) {
    std::string narrow;
    for (const char16_t ch : text) {
        narrow += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return narrow;
}

std::string Narrow(const wchar_t* pszText) {
    std::string narrow;
    for (; *pszText != L'\0'; ++pszText) {
        narrow += *pszText < 0x80 ? static_cast<char>(*pszText) : '?';
    }
    return narrow;
}

std::string Hex(std::uint32_t nRgb) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "#%06X", static_cast<unsigned>(nRgb));
    return sz;
}

// The colours of the picture's pixels inside the rectangle, the most common first.
std::vector<std::uint32_t> ColoursByCount(const RgbImage& image, RECT rc) {
    std::map<std::uint32_t, int> counts;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, image.nHeight); ++y) {
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, image.nWidth); ++x) {
            ++counts[image.Pixel(x, y)];
        }
    }
    std::vector<std::pair<int, std::uint32_t>> vByCount;
    for (const auto& [nColour, nCount] : counts) {
        vByCount.emplace_back(-nCount, nColour);
    }
    std::sort(vByCount.begin(), vByCount.end());
    std::vector<std::uint32_t> vColours;
    for (const auto& entry : vByCount) {
        vColours.push_back(entry.second);
    }
    return vColours;
}

// The rectangle of a child window in its dialog's client coordinates: of the whole window,
// or of its client area (inside its border) when bClient.
RECT RectInDialog(HWND hDlg, HWND hChild, bool bClient) {
    RECT rc{};
    if (bClient) {
        ::GetClientRect(hChild, &rc);
        ::MapWindowPoints(hChild, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    } else {
        ::GetWindowRect(hChild, &rc);
        ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    }
    return rc;
}

void PrintBaseUnits(HWND hDlg, const DialogTemplate& dialog, const RECT& rcClient) {
    // MapDialogRect needs the dialog manager's own record of the dialog, which it keeps
    // only in the dialog's process; the client size gives the same figures from outside.
    RECT rcUnits{0, 0, 4, 8};
    if (::MapDialogRect(hDlg, &rcUnits)) {
        std::printf("  base units (MapDialogRect): %ld x %ld\n", rcUnits.right, rcUnits.bottom);
    } else {
        std::printf("  base units (MapDialogRect): not given for a dialog of another process\n");
    }
    std::printf("  base units (client size / template size): %.2f x %.2f\n",
                4.0 * rcClient.right / dialog.cx, 8.0 * rcClient.bottom / dialog.cy);
    const LONG nSystem = ::GetDialogBaseUnits();
    std::printf("  system base units (GetDialogBaseUnits): %d x %d\n", LOWORD(nSystem),
                HIWORD(nSystem));
}

void PrintFont(HWND hDlg, const DialogTemplate& dialog) {
    std::printf("  template font: %s, %d pt\n", Narrow(dialog.font.faceName).c_str(),
                dialog.font.pointSize);
    const auto hFont = reinterpret_cast<HFONT>(::SendMessageW(hDlg, WM_GETFONT, 0, 0));
    LOGFONTW font{};
    if (hFont == nullptr || ::GetObjectW(hFont, sizeof font, &font) != sizeof font) {
        std::printf("  font (WM_GETFONT): %s\n",
                    hFont == nullptr ? "none" : "its handle does not reach another process");
        return;
    }
    HDC hScreen = ::GetDC(nullptr);
    const int nDpi = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    std::printf("  font (WM_GETFONT): %s, height %ld px = %.1f pt at %d dpi, weight %ld\n",
                Narrow(font.lfFaceName).c_str(), font.lfHeight,
                72.0 * (font.lfHeight < 0 ? -font.lfHeight : font.lfHeight) / nDpi, nDpi,
                font.lfWeight);
}

// Each labelled control's place, and the colours of its text as the picture shows them:
// the most common colour of its client area is its paper, the next its ink.
void PrintControls(HWND hDlg, const DialogTemplate& dialog, const RgbImage& image) {
    // The dialog manager makes the controls in template order, each below the one before,
    // so the first child is the first control.
    HWND hChild = ::GetWindow(hDlg, GW_CHILD);
    for (const DialogControl& control : dialog.controls) {
        if (hChild == nullptr) {
            std::printf("  fewer controls than the template's %zu\n", dialog.controls.size());
            return;
        }
        const RECT rc = RectInDialog(hDlg, hChild, false);
        wchar_t szClass[64] = {};
        ::GetClassNameW(hChild, szClass, 64);
        std::string strText = Narrow(control.text);
        strText.insert(strText.begin(), '"');
        strText.push_back('"');
        std::printf("  %-9s %-20s %4ld,%4ld %4ld x %3ld px  (%3d,%3d %3d x %3d DLU)",
                    Narrow(szClass).c_str(), strText.c_str(), rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, control.x, control.y, control.cx, control.cy);
        const bool bInked = control.kind == ControlKind::Static ||
                            control.kind == ControlKind::Edit ||
                            control.kind == ControlKind::ListBox;
        const std::vector<std::uint32_t> vColours =
            ColoursByCount(image, RectInDialog(hDlg, hChild, true));
        if (bInked && vColours.size() >= 2) {
            std::printf("  ink %s on %s", Hex(vColours[1]).c_str(), Hex(vColours[0]).c_str());
        }
        std::printf("\n");
        hChild = ::GetWindow(hChild, GW_HWNDNEXT);
    }
}

} // namespace

void PrintDialogFigures(HWND hDlg, const DialogTemplate& dialog, const RgbImage& image) {
    RECT rcClient{};
    ::GetClientRect(hDlg, &rcClient);
    std::printf("%s: client %ld x %ld px, template %d x %d DLU\n", Narrow(dialog.caption).c_str(),
                rcClient.right, rcClient.bottom, dialog.cx, dialog.cy);
    PrintBaseUnits(hDlg, dialog, rcClient);
    PrintFont(hDlg, dialog);
    const std::vector<std::uint32_t> vColours =
        ColoursByCount(image, RECT{0, 0, image.nWidth, image.nHeight});
    std::printf("  background: %s (COLOR_3DFACE %s)\n", Hex(vColours.front()).c_str(),
                Hex([] {
                    const COLORREF c = ::GetSysColor(COLOR_3DFACE);
                    return (std::uint32_t{GetRValue(c)} << 16) |
                           (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
                }())
                    .c_str());
    PrintControls(hDlg, dialog, image);
    std::fflush(stdout);
}
