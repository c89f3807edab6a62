#include "platform/ListBox.h"

#include "platform/win32/ListBoxRows.h"

// The list box holds only the number of lines; the text is the line store's.

int CListBox::GetCount() const {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    return rows != nullptr ? static_cast<int>(rows->Lines().Count()) : 0;
}

int CListBox::GetTextLen(int nIndex) const {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    if (rows == nullptr || nIndex < 0 ||
        static_cast<std::size_t>(nIndex) >= rows->Lines().Count()) {
        return LB_ERR;
    }
    return static_cast<int>(rows->Lines().Length(static_cast<std::size_t>(nIndex)));
}

void CListBox::GetText(int nIndex, std::u16string& text) const {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    if (rows == nullptr || nIndex < 0 ||
        static_cast<std::size_t>(nIndex) >= rows->Lines().Count()) {
        text.clear();
        return;
    }
    text = rows->Lines().Text(static_cast<std::size_t>(nIndex));
}

int CListBox::AddString(std::u16string_view text) {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    if (rows == nullptr) {
        return LB_ERR;
    }
    rows->Lines().Append(text);
    rows->SyncCount();
    return static_cast<int>(rows->Lines().Count() - 1);
}

int CListBox::DeleteString(int nIndex) {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    if (rows == nullptr || nIndex < 0 ||
        static_cast<std::size_t>(nIndex) >= rows->Lines().Count()) {
        return LB_ERR;
    }
    // The selection follows its line, as a list box's own LB_DELETESTRING moves it; a
    // deleted selected line leaves none.
    const int nSelected = GetCurSel();
    rows->Lines().Erase(static_cast<std::size_t>(nIndex));
    if (nSelected == nIndex) {
        ::SendMessageW(m_pWidget, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    rows->SyncCount();
    if (nSelected > nIndex) {
        ::SendMessageW(m_pWidget, LB_SETCURSEL, static_cast<WPARAM>(nSelected - 1), 0);
    }
    ::InvalidateRect(m_pWidget, nullptr, FALSE);
    return static_cast<int>(rows->Lines().Count());
}

int CListBox::SetCurSel(int nSelect) {
    if (CListBoxRows::Of(m_pWidget) == nullptr) {
        return LB_ERR;
    }
    // Scrolls the line into view; -1 or an index outside the list clears the selection.
    const LRESULT result = ::SendMessageW(m_pWidget, LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0);
    if (result == LB_ERR) {
        ::SendMessageW(m_pWidget, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return LB_ERR;
    }
    return nSelect;
}

int CListBox::GetCurSel() const {
    if (CListBoxRows::Of(m_pWidget) == nullptr) {
        return LB_ERR;
    }
    return static_cast<int>(::SendMessageW(m_pWidget, LB_GETCURSEL, 0, 0));
}

void CListBox::ResetContent() {
    if (CListBoxRows* rows = CListBoxRows::Of(m_pWidget)) {
        rows->Lines().Clear();
        ::SendMessageW(m_pWidget, LB_RESETCONTENT, 0, 0);
    }
}

CLineStoreSnapshot CListBox::GetSnapshot() const {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    return rows != nullptr ? rows->Lines().Snapshot() : CLineStoreSnapshot{};
}

void CListBox::SetContextMenu(const CMenu& menu) {
    if (CListBoxRows* rows = CListBoxRows::Of(m_pWidget)) {
        rows->SetMenu(menu.Items());
    }
}
