#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// A menu as a list of items; the window that owns it shows it.
class CMenu {
public:
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::u16string text;
    };

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, std::u16string_view text = {});
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};
