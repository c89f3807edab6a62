/*
 * Forwards each list box call to the CListBoxWidget behind m_pWidget, which holds the lines and
 * the selection. The widget is looked up again at every call, so no pointer to it is kept here.
 * When m_pWidget is null or of another class, queries give an empty result, 0 or -1, and changes
 * are dropped.
 */
#include "platform/ListBox.h"

#include "platform/qt/ListBoxWidget.h"

namespace {
// Called several times for every line a busy list takes in: qobject_cast finds the class in
// one step of the widget's meta-object, where dynamic_cast walks the type hierarchy.
CListBoxWidget* List(QWidget* widget) {
    return qobject_cast<CListBoxWidget*>(widget);
}
} // namespace

int CListBox::GetCount() const {
    CListBoxWidget* list = List(m_pWidget);
    return list != nullptr ? list->Count() : 0;
}

int CListBox::GetTextLen(int nIndex) const {
    CListBoxWidget* list = List(m_pWidget);
    return list != nullptr ? list->TextLength(nIndex) : -1;
}

void CListBox::GetText(int nIndex, std::u16string& text) const {
    CListBoxWidget* list = List(m_pWidget);
    text = list != nullptr ? list->Text(nIndex) : std::u16string{};
}

int CListBox::AddString(std::u16string_view text) {
    CListBoxWidget* list = List(m_pWidget);
    return list != nullptr ? list->AddString(text) : -1;
}

int CListBox::DeleteString(int nIndex) {
    CListBoxWidget* list = List(m_pWidget);
    // On success this is the number of lines left, not an index: deleting one of 5 lines gives 4.
    return list != nullptr ? list->DeleteString(nIndex) : -1;
}

int CListBox::SetCurSel(int nSelect) {
    CListBoxWidget* list = List(m_pWidget);
    // Clearing the selection with -1 also returns -1, so the result alone does not tell it from an
    // index out of range.
    return list != nullptr ? list->SetCurSel(nSelect) : -1;
}

int CListBox::GetCurSel() const {
    CListBoxWidget* list = List(m_pWidget);
    return list != nullptr ? list->CurSel() : -1;
}

void CListBox::ResetContent() {
    if (CListBoxWidget* list = List(m_pWidget)) {
        list->ResetContent();
    }
}

CLineStoreSnapshot CListBox::GetSnapshot() const {
    CListBoxWidget* list = List(m_pWidget);
    return list != nullptr ? list->Snapshot() : CLineStoreSnapshot{};
}

void CListBox::SetContextMenu(const CMenu& menu) {
    if (CListBoxWidget* list = List(m_pWidget)) {
        list->SetContextMenu(menu.Items());
    }
}

void CListBox::SetContextMenuOpening(std::function<void()> fnOpening) {
    if (CListBoxWidget* list = List(m_pWidget)) {
        list->onMenuOpening = std::move(fnOpening);
    }
}
