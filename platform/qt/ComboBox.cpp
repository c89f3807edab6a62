/*
 * Offers Win32-style combo box calls on top of a QComboBox. Each call casts m_pWidget anew, and a
 * missing widget or one of another class gives a count of 0, an index of -1 or empty text. Changes
 * made through these calls block the box's signals, so they do not come back to the dialog as a
 * selection made by the user.
 */
#include "platform/ComboBox.h"

#include "platform/qt/QtText.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
QComboBox* Combo(QWidget* widget) {
    return qobject_cast<QComboBox*>(widget);
}
} // namespace

int CComboBox::GetCount() const {
    QComboBox* combo = Combo(m_pWidget);
    return combo != nullptr ? combo->count() : 0;
}

int CComboBox::GetCurSel() const {
    QComboBox* combo = Combo(m_pWidget);
    return combo != nullptr ? combo->currentIndex() : -1;
}

int CComboBox::SetCurSel(int nSelect) {
    QComboBox* combo = Combo(m_pWidget);
    if (combo == nullptr) {
        return -1;
    }
    const QSignalBlocker blocker(combo);
    // In a box of 3 items, 0 to 2 select an item; 3 or -5 clears the selection and returns -1.
    const bool inside = nSelect >= 0 && nSelect < combo->count();
    combo->setCurrentIndex(inside ? nSelect : -1);
    return inside ? nSelect : -1;
}

int CComboBox::AddString(std::u16string_view text) {
    QComboBox* combo = Combo(m_pWidget);
    if (combo == nullptr) {
        return -1;
    }
    const QSignalBlocker blocker(combo);
    const int selected = combo->currentIndex();
    combo->addItem(ToQString(text));
    // Qt selects the first item added to an empty box; the window system does not.
    combo->setCurrentIndex(selected);
    // addItem appends, so the new item's index is the last one: 0 for the first string.
    return combo->count() - 1;
}

std::u16string CComboBox::GetLBText(int nIndex) const {
    QComboBox* combo = Combo(m_pWidget);
    return combo != nullptr ? ToU16(combo->itemText(nIndex)) : std::u16string{};
}

void CComboBox::ResetContent() {
    if (QComboBox* combo = Combo(m_pWidget)) {
        // Clearing changes the current index, which would otherwise be signalled.
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
}
