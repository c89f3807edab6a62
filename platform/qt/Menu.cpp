/*
 * Keeps a menu's items in the order they were appended and changes their check marks by
 * identifier.
 */
#include "platform/Menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, std::u16string_view text) {
    m_items.push_back({nFlags, nIDNewItem, std::u16string(text)});
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    for (Item& item : m_items) {
        if (item.id == nIDCheckItem && (item.flags & MF_SEPARATOR) == 0) {
            const UINT nBefore = item.flags & MF_CHECKED;
            item.flags = (item.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
            return nBefore;
        }
    }
    // -1 means no such item, since 0 already stands for one that was unchecked.
    return static_cast<UINT>(-1);
}
