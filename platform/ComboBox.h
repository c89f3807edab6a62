#pragma once

#include "platform/Wnd.h"

#include <string>
#include <string_view>

// An unsorted drop-down list. Changing items or the selection from the program never
// sends CBN_SELCHANGE; only the user's changes do.
class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    // Selects the item at nSelect; an index outside the list leaves no selection.
    int SetCurSel(int nSelect);
    // Appends at the end, leaving the selection as it was; returns the new item's index.
    int AddString(std::u16string_view text);
    std::u16string GetLBText(int nIndex) const;
    void ResetContent();
};
