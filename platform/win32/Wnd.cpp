#include "platform/Wnd.h"

#include "platform/win32/WideText.h"

#include <algorithm>

HWND CWnd::GetSafeHwnd() {
    return m_pWidget;
}

void CWnd::SetWindowText(std::u16string_view text) {
    if (m_pWidget != nullptr) {
        const std::u16string copy(text);
        ::SetWindowTextW(m_pWidget, Wide(copy));
    }
}

std::u16string CWnd::GetWindowText() const {
    std::u16string text;
    GetWindowText(text);
    return text;
}

void CWnd::GetWindowText(std::u16string& text) const {
    text.clear();
    if (m_pWidget == nullptr) {
        return;
    }
    // An edit control holds its lines separated by CR LF already.
    const int nLength = ::GetWindowTextLengthW(m_pWidget);
    if (nLength <= 0) {
        return;
    }
    text.resize(static_cast<std::size_t>(nLength));
    // The size passed counts the terminating null: for a text of 3 characters it is 4, and the
    // null lands on the string's own terminator.
    const int nCopied = ::GetWindowTextW(m_pWidget, Wide(text), nLength + 1);
    // The reported length may exceed the text, and a failed call copies 0, so the string is cut to
    // what arrived.
    text.resize(static_cast<std::size_t>(std::max(nCopied, 0)));
}

// A control disabled while it has the focus leaves the focus on a window that takes no
// keys (Windows keeps it on the disabled control, Wine sets it to none), so Tab does nothing
// until the user clicks: a button that disables itself while it works would stop the
// keyboard. The focus moves on to the next control first, as the dialog manager moves it
// for Tab, and comes back once this control is enabled again, unless the user has moved it
// on meanwhile; the Qt layer does the same.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (m_pWidget == nullptr) {
        return FALSE;
    }
    // A control's dialog; a top-level window's parent would be its owner.
    HWND hDlg = (::GetWindowLongPtrW(m_pWidget, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(m_pWidget)
                                                                            : nullptr;
    if (bEnable == FALSE) {
        if (::IsWindowEnabled(m_pWidget) == FALSE) {
            return TRUE;
        }
        const bool bHadFocus = hDlg != nullptr && ::GetFocus() == m_pWidget;
        if (bHadFocus) {
            ::SendMessageW(hDlg, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(m_pWidget, FALSE);
        m_focusMove = bHadFocus ? FocusMove{true, ::GetFocus()} : FocusMove{};
        return FALSE;
    }
    const BOOL wasDisabled = ::EnableWindow(m_pWidget, TRUE) != FALSE ? TRUE : FALSE;
    if (m_focusMove.bMoved && hDlg != nullptr && ::GetFocus() == m_focusMove.pTo) {
        ::SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_pWidget), TRUE);
    }
    m_focusMove = {};
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_pWidget != nullptr && ::IsWindowEnabled(m_pWidget) != FALSE ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Calls the handler code directly, not through the system, so mapped handlers run even without
    // a window.
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const AFX_MSGMAP_ENTRY* entry = GetMessageMap()->Find(message, wParam)) {
        return entry->handler(*this, wParam, lParam);
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pWidget == nullptr) {
        return 0;
    }
    if (message == WM_CTLCOLOR) {
        // The layer's colour request stands for the system's WM_CTLCOLOR... of its kind.
        const auto* request = reinterpret_cast<const CtlColorRequest*>(wParam);
        HWND hControl = request->pWnd != nullptr ? request->pWnd->GetSafeHwnd() : nullptr;
        // The system's messages follow the order of its CTLCOLOR_ constants: CTLCOLOR_STATIC, 6,
        // gives 0x0132 + 6 = 0x0138, WM_CTLCOLORSTATIC.
        return ::DefWindowProcW(m_pWidget, WM_CTLCOLORMSGBOX + request->nCtlColor,
                                reinterpret_cast<WPARAM>(request->pDC->Painter()),
                                reinterpret_cast<LPARAM>(hControl));
    }
    return ::DefWindowProcW(m_pWidget, message, wParam, lParam);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    if (m_pWidget == nullptr) {
        return nullptr;
    }
    HMENU hMenu = ::GetSystemMenu(m_pWidget, bRevert);
    if (hMenu == nullptr) {
        return nullptr;
    }
    // The wrapper is kept between calls and replaced when the handle changes, which ends the life
    // of a CMenu returned earlier.
    if (!m_pSystemMenu || m_pSystemMenu->GetSafeHmenu() != hMenu) {
        m_pSystemMenu = std::make_unique<CMenu>();
        m_pSystemMenu->Attach(hMenu);
    }
    return m_pSystemMenu.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    if (m_pWidget == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<HICON>(::SendMessageW(m_pWidget, WM_SETICON,
                                                  bBigIcon != FALSE ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(hIcon)));
}

BOOL CWnd::IsIconic() const {
    return m_pWidget != nullptr && ::IsIconic(m_pWidget) != FALSE ? TRUE : FALSE;
}

void CWnd::GetClientRect(CRect* pRect) const {
    *pRect = {};
    RECT rect{};
    if (m_pWidget != nullptr && ::GetClientRect(m_pWidget, &rect) != FALSE) {
        *pRect = {rect.left, rect.top, rect.right, rect.bottom};
    }
}
