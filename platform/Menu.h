#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

// A menu as a list of items; the window that owns it shows it. A menu of the window
// system's own, once attached, takes each item appended as well.
class CMenu {
public:
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::u16string text;
    };

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, std::u16string_view text = {});
    // Puts a check mark beside the item with this identifier (MF_CHECKED) or takes it away
    // (MF_UNCHECKED); the item's earlier state, or (UINT)-1 when the menu has no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    const std::vector<Item>& Items() const { return m_items; }

    void Attach(HMENU hMenu) { m_hMenu = hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

private:
    std::vector<Item> m_items;
    HMENU m_hMenu = nullptr;
};
