#include "platform/Menu.h"

#include "platform/win32/WideText.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, std::u16string_view text) {
    m_items.push_back({nFlags, nIDNewItem, std::u16string(text)});
    if (m_hMenu != nullptr) {
        return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem,
                             (nFlags & MF_SEPARATOR) != 0 ? nullptr : Wide(m_items.back().text));
    }
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    UINT nBefore = static_cast<UINT>(-1);
    for (Item& item : m_items) {
        if (item.id == nIDCheckItem && (item.flags & MF_SEPARATOR) == 0) {
            nBefore = item.flags & MF_CHECKED;
            item.flags = (item.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
        }
    }
    // The system's own menu says what it showed.
    if (m_hMenu != nullptr) {
        return ::CheckMenuItem(m_hMenu, nIDCheckItem, MF_BYCOMMAND | (nCheck & MF_CHECKED));
    }
    return nBefore;
}
