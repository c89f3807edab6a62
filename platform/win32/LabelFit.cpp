#include "platform/win32/LabelFit.h"

#include "platform/win32/WindowFontDc.h"

#include <string>

namespace {

bool IsOneLineLabel(HWND hControl) {
    wchar_t szClass[16] = {};
    ::GetClassNameW(hControl, szClass, 16);
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(hControl, GWL_STYLE));
    return ::lstrcmpiW(szClass, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
}

// The width the label's text takes as the label draws it, in its own font; -1 for a window
// that is not a one-line label, or has no text.
int LabelTextWidth(HWND hControl) {
    if (!IsOneLineLabel(hControl)) {
        return -1;
    }
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hControl)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(hControl, text.data(), static_cast<int>(text.size()))));
    if (text.empty()) {
        return -1;
    }
    // The flags the static control draws a label of this style with.
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(hControl, GWL_STYLE));
    UINT nFormat = DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS;
    if ((style & SS_NOPREFIX) != 0) {
        nFormat |= DT_NOPREFIX;
    }
    const CWindowFontDc dc(hControl);
    RECT rc{};
    if (dc.Get() == nullptr ||
        ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rc, nFormat) == 0) {
        return -1;
    }
    return static_cast<int>(rc.right - rc.left);
}

} // namespace

void WidenClippedLabels(HWND hDlg) {
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const int nTextWidth = LabelTextWidth(hChild);
        RECT rcClient{};
        ::GetClientRect(hChild, &rcClient);
        if (nTextWidth <= rcClient.right) {
            continue;
        }
        RECT rcWindow{};
        ::GetWindowRect(hChild, &rcWindow);
        const int nFrame = static_cast<int>(rcWindow.right - rcWindow.left - rcClient.right);
        ::SetWindowPos(hChild, nullptr, 0, 0, nTextWidth + nFrame, rcWindow.bottom - rcWindow.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
