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
    const std::vector<Item>& Items() const { return m_items; }

    void Attach(HMENU hMenu) { m_hMenu = hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

private:
    std::vector<Item> m_items;
    HMENU m_hMenu = nullptr;
};
