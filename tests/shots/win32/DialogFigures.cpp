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

// The colours of the picture's pixels inside the rectangle and outside every excluded one,
// the most common first.
std::vector<std::uint32_t> ColoursByCount(const RgbImage& image, RECT rc,
                                          const std::vector<RECT>& vExcluded = {}) {
    std::map<std::uint32_t, int> counts;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, image.nHeight); ++y) {
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, image.nWidth); ++x) {
            const POINT pt{x, y};
            if (std::ranges::any_of(vExcluded, [&](const RECT& r) { return ::PtInRect(&r, pt); })) {
                continue;
            }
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

// A memory device context with a font selected into it, both deleted on every path.
class CFontDc {
public:
    explicit CFontDc(const LOGFONTW& font)
        : m_hDc(::CreateCompatibleDC(nullptr)), m_hFont(::CreateFontIndirectW(&font)) {
        if (m_hDc != nullptr && m_hFont != nullptr) {
            m_hOld = ::SelectObject(m_hDc, m_hFont);
        }
    }
    CFontDc(const CFontDc&) = delete;
    CFontDc& operator=(const CFontDc&) = delete;
    ~CFontDc() {
        if (m_hOld != nullptr) {
            ::SelectObject(m_hDc, m_hOld);
        }
        if (m_hFont != nullptr) {
            ::DeleteObject(m_hFont);
        }
        if (m_hDc != nullptr) {
            ::DeleteDC(m_hDc);
        }
    }
    bool IsValid() const { return m_hOld != nullptr; }
    HDC Get() const { return m_hDc; }

private:
    HDC m_hDc;
    HFONT m_hFont;
    HGDIOBJ m_hOld = nullptr;
};

int ScreenDpi() {
    HDC hScreen = ::GetDC(nullptr);
    const int nDpi = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    return nDpi;
}

// The font the dialog manager makes from the template, asked for again here: a font handle
// belongs to its own process, and under Wine WM_GETFONT from another process answers none.
// With DS_SHELLFONT, "MS Shell Dlg" stands for "MS Shell Dlg 2".
LOGFONTW TemplateFont(const DialogTemplate& dialog) {
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(dialog.font.pointSize, ScreenDpi(), 72);
    font.lfWeight = dialog.font.weight;
    font.lfItalic = dialog.font.italic ? TRUE : FALSE;
    font.lfCharSet = static_cast<BYTE>(dialog.font.charset);
    std::u16string face(dialog.font.faceName);
    if ((dialog.style & DS_SHELLFONT) == DS_SHELLFONT && face == u"MS Shell Dlg") {
        face = u"MS Shell Dlg 2";
    }
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
    return font;
}

// The face the system gives for the template's font, and the base units that follow from it
// as the dialog manager computes them: the average width of the 52 Latin letters, rounded,
// and the font's height.
void PrintTemplateFont(const DialogTemplate& dialog) {
    const int nDpi = ScreenDpi();
    const LOGFONTW font = TemplateFont(dialog);
    const std::string face = Narrow(font.lfFaceName);
    const CFontDc dc(font);
    wchar_t szFace[LF_FACESIZE] = {};
    TEXTMETRICW metrics{};
    SIZE size{};
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (!dc.IsValid() || ::GetTextFaceW(dc.Get(), LF_FACESIZE, szFace) == 0 ||
        !::GetTextMetricsW(dc.Get(), &metrics) ||
        !::GetTextExtentPoint32W(dc.Get(), kLetters, 52, &size)) {
        std::printf("  font: \"%s\" cannot be made here\n", face.c_str());
        return;
    }
    std::printf("  font: \"%s\" %d pt at %d dpi (height %ld px) is %s, tmHeight %ld, "
                "52 letters %ld px: base units %ld x %ld\n",
                face.c_str(), dialog.font.pointSize, nDpi, font.lfHeight, Narrow(szFace).c_str(),
                metrics.tmHeight, size.cx, (size.cx / 26 + 1) / 2, metrics.tmHeight);
}

void PrintFont(HWND hDlg, const DialogTemplate& dialog) {
    std::printf("  template font: %s, %d pt\n", Narrow(dialog.font.faceName).c_str(),
                dialog.font.pointSize);
    // The handle's value shows at least whether the dialog and its controls have a font.
    std::printf(
        "  WM_GETFONT: dialog %p, first control %p\n",
        reinterpret_cast<void*>(::SendMessageW(hDlg, WM_GETFONT, 0, 0)),
        reinterpret_cast<void*>(::SendMessageW(::GetWindow(hDlg, GW_CHILD), WM_GETFONT, 0, 0)));
    PrintTemplateFont(dialog);
}

// Each labelled control's place, the colours of its text as the picture shows them (the
// most common colour of its client area is its paper, the next its ink), and for a label
// the width its text needs in the template's font.
void PrintControls(HWND hDlg, const DialogTemplate& dialog, const RgbImage& image) {
    const CFontDc dc(TemplateFont(dialog));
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
        RECT rcInk = RectInDialog(hDlg, hChild, true);
        RECT rcRow{};
        // A list's selected row is drawn in the highlight colours: its first row stands
        // for the others.
        if (control.kind == ControlKind::ListBox &&
            ::SendMessageW(hChild, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcRow)) != LB_ERR &&
            ::SendMessageW(hChild, LB_GETSEL, 0, 0) == 0) {
            ::MapWindowPoints(hChild, hDlg, reinterpret_cast<POINT*>(&rcRow), 2);
            ::IntersectRect(&rcInk, &rcInk, &rcRow);
        }
        const std::vector<std::uint32_t> vColours = ColoursByCount(image, rcInk);
        if (bInked && vColours.size() >= 2) {
            std::printf("  ink %s on %s", Hex(vColours[1]).c_str(), Hex(vColours[0]).c_str());
        }
        // A label's text wider than the label wraps at a space, and what falls below it is
        // not shown.
        if (control.kind == ControlKind::Static && !control.text.empty() && dc.IsValid()) {
            const std::wstring text(control.text.begin(), control.text.end());
            SIZE size{};
            ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
            std::printf("  text %ld px%s", size.cx,
                        size.cx > rc.right - rc.left ? ", CLIPPED" : "");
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
    // Where it opened: the template puts it at 0, 0, which leaves its place to the program.
    RECT rcWindow{};
    ::GetWindowRect(hDlg, &rcWindow);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(hDlg, MONITOR_DEFAULTTONEAREST), &monitor);
    std::printf("  window: %ld,%ld %ld x %ld px on a work area of %ld,%ld %ld x %ld px\n",
                rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left,
                rcWindow.bottom - rcWindow.top, monitor.rcWork.left, monitor.rcWork.top,
                monitor.rcWork.right - monitor.rcWork.left,
                monitor.rcWork.bottom - monitor.rcWork.top);
    PrintBaseUnits(hDlg, dialog, rcClient);
    PrintFont(hDlg, dialog);
    // The dialog's own background: what no control covers.
    std::vector<RECT> vControls;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        vControls.push_back(RectInDialog(hDlg, hChild, false));
    }
    const std::vector<std::uint32_t> vColours =
        ColoursByCount(image, RECT{0, 0, image.nWidth, image.nHeight}, vControls);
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
