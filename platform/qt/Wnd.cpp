/*
 * Carries out window calls on a QWidget that may be null. The text calls pick the widget's kind by
 * qobject_cast, and a message goes from SendMessage through WindowProc to the message map, or to
 * DefWindowProc when no entry matches. EnableWindow keeps a record of the focus in m_focusMove
 * from a disable to the next enable.
 */
#include "platform/Wnd.h"

#include "platform/EditText.h"
#include "platform/Icon.h"
#include "platform/qt/QtText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

HWND CWnd::GetSafeHwnd() {
    // The handle is this object itself, given out only while there is a widget.
    return m_pWidget != nullptr ? this : nullptr;
}

void CWnd::SetWindowText(std::u16string_view text) {
    if (m_pWidget == nullptr) {
        return;
    }
    const QString qtext = ToQString(text);
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget)) {
        button->setText(qtext);
    } else if (auto* label = qobject_cast<QLabel*>(m_pWidget)) {
        label->setText(qtext);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        // The edit separates lines by a single \n, so "a\r\nb" is set as "a\nb".
        edit->setPlainText(QString(qtext).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (m_pWidget->isWindow()) {
        m_pWidget->setWindowTitle(qtext);
    }
}

std::u16string CWnd::GetWindowText() const {
    if (m_pWidget == nullptr) {
        return {};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget)) {
        return ToU16(button->text());
    }
    if (auto* label = qobject_cast<QLabel*>(m_pWidget)) {
        return ToU16(label->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_pWidget)) {
        return ToU16(combo->currentText());
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        std::u16string text;
        ReadEditText(*edit, text);
        return text;
    }
    return ToU16(m_pWidget->windowTitle());
}

void CWnd::GetWindowText(std::u16string& text) const {
    // The cast of a null widget gives null, so without one the other branch leaves text empty.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        ReadEditText(*edit, text);
    } else {
        text = GetWindowText();
    }
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (m_pWidget == nullptr) {
        return FALSE;
    }
    // The result tells the state before the call: TRUE when the control was disabled.
    const BOOL wasDisabled = m_pWidget->isEnabled() ? FALSE : TRUE;
    QWidget* window = m_pWidget->window();
    if (bEnable == FALSE) {
        // A second disable stops here; going on would overwrite m_focusMove and lose the focus
        // noted by the first.
        if (wasDisabled != FALSE) {
            return wasDisabled;
        }
        // Qt moves the focus off a control as it disables it, onto the next one, where a key
        // meant for this one would land (Space again after Write TX would open a file).
        // Windows leaves it where it was; so does this control, once enabled again.
        const bool bHadFocus = window->focusWidget() == m_pWidget;
        m_pWidget->setEnabled(false);
        // Read after setEnabled(false), so pTo is the widget Qt has moved the focus to.
        m_focusMove = bHadFocus ? FocusMove{true, window->focusWidget()} : FocusMove{};
    } else {
        m_pWidget->setEnabled(true);
        // Unless the user has moved the focus on meanwhile.
        if (m_focusMove.bMoved && window->focusWidget() == m_focusMove.pTo) {
            m_pWidget->setFocus(Qt::OtherFocusReason);
        }
        // Cleared even when the focus was not given back, so that an old record cannot pull it
        // here at a later enable.
        m_focusMove = {};
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_pWidget != nullptr && m_pWidget->isEnabled() ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The lookup takes wParam as well as the message, so entries can differ by it.
    if (const AFX_MSGMAP_ENTRY* entry = GetMessageMap()->Find(message, wParam)) {
        return entry->handler(*this, wParam, lParam);
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

CMenu* CWnd::GetSystemMenu(BOOL) {
    return m_pSystemMenu.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL) {
    // One icon serves both sizes; the desktop picks the image it needs.
    if (m_pWidget != nullptr) {
        m_pWidget->setWindowIcon(IconOf(hIcon));
    }
    return hIcon;
}

BOOL CWnd::IsIconic() const {
    return m_pWidget != nullptr && m_pWidget->isMinimized() ? TRUE : FALSE;
}

void CWnd::GetClientRect(CRect* pRect) const {
    *pRect = {};
    // Only right and bottom are set, as the size counted from the cleared left and top.
    if (m_pWidget != nullptr) {
        pRect->right = m_pWidget->width();
        pRect->bottom = m_pWidget->height();
    }
}

