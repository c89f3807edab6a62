#pragma once

#include "tests/dialog/DialogDriver.h"
#include "tests/dialog/win32/ThreadTimers.h"

#include <windows.h>

#include <string>
#include <vector>

// A menu's items as it shows them, separators left out.
std::vector<CDialogDriver::MenuItem> MenuItemsOf(HMENU hMenu);

// Chooses an item of the next pop-up menu of the UI thread by its command, as a user does
// from the keyboard: Down to the item, then Enter. A timer of the thread finds the menu from
// inside the menu's own loop; the object stops looking when it goes. A command that no item
// has, 0 for instance, closes the menu with Escape once its items have been read.
class CPopupMenuChooser {
public:
    CPopupMenuChooser(CThreadTimers& timers, UINT nCommand);
    ~CPopupMenuChooser();
    CPopupMenuChooser(const CPopupMenuChooser&) = delete;
    CPopupMenuChooser& operator=(const CPopupMenuChooser&) = delete;

    // Whether a menu was shown with the item, which was then chosen.
    bool Chosen() const { return m_bChosen; }
    bool Shown() const { return m_bShown; }
    // The items of the menu that was shown.
    const std::vector<CDialogDriver::MenuItem>& Items() const { return m_items; }
    // Why it was not.
    std::string Failure() const;

private:
    bool Tick();

    CThreadTimers& m_timers;
    UINT m_nCommand;
    UINT_PTR m_nTimer = 0;
    bool m_bShown = false;
    bool m_bChosen = false;
    std::vector<CDialogDriver::MenuItem> m_items;
};
