/*
 * Turns combo box calls into CB_ messages to the native control, which holds the items and the
 * selection; nothing is cached here. With no window attached nothing is sent: queries give 0,
 * CB_ERR or an empty text.
 */
#include "platform/ComboBox.h"

#include "platform/win32/WideText.h"

// CB_SETCURSEL, CB_ADDSTRING and CB_RESETCONTENT send no CBN_SELCHANGE: only the user's
// changes do.

int CComboBox::GetCount() const {
    return m_pWidget != nullptr ? static_cast<int>(::SendMessageW(m_pWidget, CB_GETCOUNT, 0, 0))
                                : 0;
}

int CComboBox::GetCurSel() const {
    return m_pWidget != nullptr ? static_cast<int>(::SendMessageW(m_pWidget, CB_GETCURSEL, 0, 0))
                                : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    if (m_pWidget == nullptr) {
        return CB_ERR;
    }
    return static_cast<int>(
        ::SendMessageW(m_pWidget, CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

int CComboBox::AddString(std::u16string_view text) {
    if (m_pWidget == nullptr) {
        return CB_ERR;
    }
    // The view need not end in a zero, and CB_ADDSTRING reads up to one, so a terminated copy is
    // sent.
    const std::u16string item(text);
    return static_cast<int>(
        ::SendMessageW(m_pWidget, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item))));
}

std::u16string CComboBox::GetLBText(int nIndex) const {
    if (m_pWidget == nullptr) {
        return {};
    }
    const LRESULT length = ::SendMessageW(m_pWidget, CB_GETLBTEXTLEN, nIndex, 0);
    if (length == CB_ERR) {
        return {};
    }
    // The length leaves out the terminating zero that CB_GETLBTEXT writes too; that one lands on
    // the string's own terminator.
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    ::SendMessageW(m_pWidget, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(Wide(text)));
    return text;
}

void CComboBox::ResetContent() {
    if (m_pWidget != nullptr) {
        ::SendMessageW(m_pWidget, CB_RESETCONTENT, 0, 0);
    }
}
