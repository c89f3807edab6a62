/*
 * Keeps menu items in call order, each owning its text.
 */
#include "platform/Menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, std::u16string_view text) {
    m_items.push_back({nFlags, nIDNewItem, std::u16string(text)});
    return TRUE;
}
