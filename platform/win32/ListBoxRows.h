#pragma once

#include "platform/Menu.h"
#include "platform/rxlist/LineStore.h"

#include <windows.h>

#include <functional>
#include <vector>

// The rows of an owner-drawn list box without data of its own (LBS_OWNERDRAWFIXED |
// LBS_NODATA), as the RX list is: the lines live in a line store, the list box knows only
// their number, and a row's text is made when the row is painted. Each such list box owns
// one, from AttachTo until the list box is destroyed; it also serves the list's context
// menu (right click, the Menu key, Shift+F10) and its menu items' shortcuts. UI thread only.
class CListBoxRows {
public:
    // Takes charge of the list box's rows, which the template's control creates empty.
    static void AttachTo(HWND hList);
    // The rows of a list box that AttachTo took; null for any other window.
    static CListBoxRows* Of(HWND hList);
    // Draws the row that WM_DRAWITEM asks for; false when the item is not a list of ours.
    static bool Draw(const DRAWITEMSTRUCT& item);

    CLineStore& Lines() { return m_lines; }
    void SetMenu(std::vector<CMenu::Item> items) { m_menu = std::move(items); }
    // Called just before the menu shows; it may set the menu anew.
    void SetMenuOpening(std::function<void()> fnOpening) { m_fnMenuOpening = std::move(fnOpening); }

    // Changes of the lines and of the selection reach the list box together, once the
    // thread dispatches its messages again: telling it the number of lines or a selection
    // costs it a redraw and its scroll bar, about as long as a thousand lines take to be
    // stored, and a take of received reports changes both many times over.
    // Call before changing the lines.
    void BeginChange();
    // The selection, as the list box will show it.
    int CurSel() const;
    // Selects the line, -1 for none, and scrolls it into view.
    void SetCurSel(int nSelect);
    // Gives the list box the changes now; its scroll bar is drawn within kScrollBarIntervalMs.
    void Flush();
    // Tells the list box the number of lines now, leaving the selection as it was.
    void SyncCount() {
        BeginChange();
        Flush();
    }
    // Forgets the changes not given yet, for a list emptied at once.
    void DropChanges() { m_bPending = false; }

private:
    // While lines stream in, the scroll bar is drawn at most this often.
    static constexpr ULONGLONG kScrollBarIntervalMs = 250;
    // The list box's own timer is 2, its scrolling while the mouse drags.
    static constexpr UINT_PTR kFrameTimer = 0x5342;

    explicit CListBoxRows(HWND hList) : m_hList(hList) {}
    // The list box's window procedure while it is ours; the list box's own is m_pfnListProc.
    static LRESULT CALLBACK ListProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // At screen position (x, y), or, from the keyboard (-1, -1), beside the selected row.
    void ShowMenu(int x, int y);
    // The row at client y, if there is one there.
    void SelectRowAt(int y);
    bool RunShortcut(WPARAM key);
    // Draws the rows and the frame, the scroll bar as the list box set it last; now is
    // GetTickCount64's.
    void DrawFrame(ULONGLONG now);
    void SendCommand(UINT_PTR id);

    HWND m_hList;
    WNDPROC m_pfnListProc = nullptr;
    CLineStore m_lines;
    std::vector<CMenu::Item> m_menu;
    std::function<void()> m_fnMenuOpening;
    // Changes not given to the list box yet; the selection they leave, and whether it is
    // to be shown.
    bool m_bPending = false;
    int m_nSelected = -1;
    bool m_bSelect = false;
    // When the frame was last drawn, and whether its timer runs for a drawing owed since.
    ULONGLONG m_nFrameDrawn = 0;
    bool m_bFrameDue = false;
};
