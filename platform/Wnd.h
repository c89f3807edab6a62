#pragma once

#include "platform/Dc.h"
#include "platform/Menu.h"
#include "platform/MessageMap.h"

#include <memory>
#include <string>
#include <string_view>

// A window: the program's view of one window of the system (a widget on Qt, an HWND on
// Windows), with the message handling of its class.
// Control members are attached to the dialog's widgets by data exchange and detached when
// the dialog's window is destroyed.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override = default;

    // The handle that messages and timers are addressed to; null without a window.
    HWND GetSafeHwnd();
    NativeWindow GetWidget() const { return m_pWidget; }

    void SetWindowText(std::u16string_view text);
    std::u16string GetWindowText() const;
    // The same, into text; a multi-line edit's text is written into text's own storage, so
    // taking in a long text again allocates nothing.
    void GetWindowText(std::u16string& text) const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;

    // Runs the handler of the message on the calling thread.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The window's own system menu, which the program may extend; null when it has none.
    CMenu* GetSystemMenu(BOOL bRevert);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    BOOL IsIconic() const;
    void GetClientRect(CRect* pRect) const;

    // Default processing, for handlers that pass a message on.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // Used by the dialog manager.
    void Attach(NativeWindow widget) { m_pWidget = widget; }
    void Detach() { m_pWidget = nullptr; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What a message without a handler gets.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    NativeWindow m_pWidget = nullptr;
    std::unique_ptr<CMenu> m_pSystemMenu;

private:
    // Where disabling this control moved the keyboard focus; only compared, never used.
    struct FocusMove {
        bool bMoved = false;
        NativeWindow pTo = nullptr;
    };
    FocusMove m_focusMove;
};
