#pragma once

#include "platform/Menu.h"

#include <optional>
#include <utility>
#include <vector>

class QKeyEvent;
class QPoint;
class QWidget;

// A list's context menu: its items, shown as a menu, and their shortcuts. An item's
// shortcut, written after a tab in its text as menus show it ("&Copy\tCtrl+C"), chooses it
// while the list has the focus.
class CListContextMenu {
public:
    void SetItems(std::vector<CMenu::Item> items) { m_items = std::move(items); }
    bool IsEmpty() const { return m_items.empty(); }

    // Shows the menu at globalPos over parent until the user closes it: the identifier of
    // the item chosen, none when the menu was closed without one.
    std::optional<UINT_PTR> Show(QWidget* parent, const QPoint& globalPos) const;
    // The identifier of the enabled item whose shortcut event is, if any.
    std::optional<UINT_PTR> ShortcutItem(const QKeyEvent& event) const;

private:
    std::vector<CMenu::Item> m_items;
};
