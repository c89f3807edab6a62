/*
 * Gives callers a list box's usual calls, answered from the line store at once while the window
 * itself catches up later. Each call looks up the rows attached to the window; without them it
 * returns LB_ERR, zero or an empty value, or does nothing. Adding, deleting and selecting go
 * through a pending change that one posted message, or an earlier paint or input message, hands to
 * the window.
 */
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
    rows->BeginChange();
    rows->Lines().Append(text);
    // The new line is last: added to three lines, it gets index 3.
    return static_cast<int>(rows->Lines().Count() - 1);
}

int CListBox::DeleteString(int nIndex) {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    if (rows == nullptr || nIndex < 0 ||
        static_cast<std::size_t>(nIndex) >= rows->Lines().Count()) {
        return LB_ERR;
    }
    rows->BeginChange();
    // The selection follows its line, as a list box's own LB_DELETESTRING moves it; a
    // deleted selected line leaves none.
    const int nSelected = rows->CurSel();
    rows->Lines().Erase(static_cast<std::size_t>(nIndex));
    if (nSelected == nIndex) {
        rows->SetCurSel(-1);
    } else if (nSelected > nIndex) {
        rows->SetCurSel(nSelected - 1);
    }
    return static_cast<int>(rows->Lines().Count());
}

// Scrolls the line into view; -1 or an index outside the list clears the selection.
int CListBox::SetCurSel(int nSelect) {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    if (rows == nullptr) {
        return LB_ERR;
    }
    // Checked against the store, not the window's count, so a line just added can be selected
    // before the flush.
    const bool bInside = nSelect >= 0 && static_cast<std::size_t>(nSelect) < rows->Lines().Count();
    rows->SetCurSel(bInside ? nSelect : -1);
    return bInside ? nSelect : LB_ERR;
}

int CListBox::GetCurSel() const {
    CListBoxRows* rows = CListBoxRows::Of(m_pWidget);
    return rows != nullptr ? rows->CurSel() : LB_ERR;
}

void CListBox::ResetContent() {
    if (CListBoxRows* rows = CListBoxRows::Of(m_pWidget)) {
        rows->DropChanges();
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
        // The items also serve as shortcuts: an enabled one whose text ends in a tab and "Ctrl+C"
        // runs on that key without the menu opening.
        rows->SetMenu(menu.Items());
    }
}

void CListBox::SetContextMenuOpening(std::function<void()> fnOpening) {
    if (CListBoxRows* rows = CListBoxRows::Of(m_pWidget)) {
        // Runs before the menu's items are read, so it can still change them; a shortcut key does
        // not call it.
        rows->SetMenuOpening(std::move(fnOpening));
    }
}
