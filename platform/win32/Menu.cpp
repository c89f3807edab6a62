/*
 * Keeps a copy of each appended item and, when a native menu exists, adds it there too, a
 * separator without text.
 */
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
