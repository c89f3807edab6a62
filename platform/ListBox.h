#pragma once

#include "platform/Wnd.h"
#include "platform/rxlist/LineStore.h"

#include <functional>
#include <string>
#include <string_view>

// An unsorted single-selection list box.
class CListBox : public CWnd {
public:
    int GetCount() const;
    int GetTextLen(int nIndex) const;
    void GetText(int nIndex, std::u16string& text) const;
    // Appends at the end; returns the new item's index.
    int AddString(std::u16string_view text);
    // Returns the number of items left, or -1 for an index outside the list.
    int DeleteString(int nIndex);
    // Selects the item and scrolls it into view.
    int SetCurSel(int nSelect);
    int GetCurSel() const;
    void ResetContent();

    // The items as they are now, for a thread that reads them while the list goes on.
    CLineStoreSnapshot GetSnapshot() const;
    // The menu of the list, shown on a right click, the Menu key or Shift+F10; an item
    // chosen reaches the dialog as WM_COMMAND with the item's identifier. An item with
    // MF_GRAYED shows but cannot be chosen.
    void SetContextMenu(const CMenu& menu);
    // Called just before the context menu shows, so that its owner can bring the items up
    // to date with SetContextMenu.
    void SetContextMenuOpening(std::function<void()> fnOpening);
};
