/*
 * Finds the next pop-up menu of the UI thread and works it with posted key presses. The
 * constructor starts a repeating timer, whose tick runs inside the menu's own loop. The first tick
 * that finds a menu copies its items, posts the keys and ends the timer, so one object handles one
 * menu. What it found stays in the object for the caller to read afterwards.
 */
#include "tests/dialog/win32/PopupMenuChooser.h"

#include "tests/dialog/win32/ThreadWindows.h"

#include "platform/win32/WideText.h"

std::vector<CDialogDriver::MenuItem> MenuItemsOf(HMENU hMenu) {
    std::vector<CDialogDriver::MenuItem> items;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        if ((nState & MF_SEPARATOR) != 0) {
            continue;
        }
        wchar_t text[256] = {};
        ::GetMenuStringW(hMenu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        std::u16string strText = FromWide(text);
        // Cuts the shortcut off: "Open\tCtrl+O" gives "Open". Without a tab, find returns npos and
        // the whole text stays.
        strText = strText.substr(0, strText.find(u'\t'));
        items.push_back(
            {strText, (nState & (MF_GRAYED | MF_DISABLED)) == 0, (nState & MF_CHECKED) != 0});
    }
    return items;
}

CPopupMenuChooser::CPopupMenuChooser(CThreadTimers& timers, UINT nCommand)
    : m_timers(timers), m_nCommand(nCommand) {
    m_nTimer = m_timers.Repeat(std::chrono::milliseconds(20), [this] { return Tick(); });
}

CPopupMenuChooser::~CPopupMenuChooser() {
    // The timer's function holds this object's address, so it must not outlive the object.
    m_timers.Stop(m_nTimer);
}

std::string CPopupMenuChooser::Failure() const {
    return m_bShown ? "the menu has no item " + std::to_string(m_nCommand)
                    : std::string("no menu was shown");
}

bool CPopupMenuChooser::Tick() {
    for (HWND hMenuWnd : ShownThreadWindows(L"#32768")) {
        const auto hMenu = reinterpret_cast<HMENU>(::SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0));
        if (hMenu == nullptr) {
            continue;
        }
        m_bShown = true;
        m_items = MenuItemsOf(hMenu);
        // Down moves over the items and skips the separators.
        int nDowns = 0;
        // For A, a separator and B, choosing B ends with nDowns at 2.
        const int nCount = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < nCount && !m_bChosen; ++i) {
            if ((::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0) {
                continue;
            }
            ++nDowns;
            m_bChosen = ::GetMenuItemID(hMenu, i) == m_nCommand;
        }
        if (m_bChosen) {
            // Posted, not sent: the keys wait in the queue until the menu's loop fetches them
            // after this tick.
            for (int i = 0; i < nDowns; ++i) {
                ::PostMessageW(hMenuWnd, WM_KEYDOWN, VK_DOWN, 0);
            }
            ::PostMessageW(hMenuWnd, WM_KEYDOWN, VK_RETURN, 0);
        } else {
            ::PostMessageW(hMenuWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        return false;
    }
    return true;
}
