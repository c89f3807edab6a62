#include "platform/win32/ListBoxRows.h"

#include "platform/win32/UniqueMenu.h"
#include "platform/win32/WideText.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The list boxes of ours and their rows. A list box's own window procedure is replaced
// rather than subclassed through the common controls, which keep a subclass's data in a
// window property: under Wine every message to the list box, and every look-up of its
// rows, would then cost a call to the server. UI thread only.
std::vector<std::pair<HWND, CListBoxRows*>>& Registry() {
    static std::vector<std::pair<HWND, CListBoxRows*>> lists;
    return lists;
}
// Text starts this far from the row's left edge, as a list box's own rows do.
constexpr int kTextIndent = 2;

// "Ctrl+C" after the tab of a menu item's text: the key's virtual-key code, or 0. Only
// Ctrl with a letter or digit is written in the program's menus.
WPARAM CtrlShortcutKey(std::u16string_view text) {
    const std::size_t tab = text.find(u'\t');
    if (tab == std::u16string_view::npos) {
        return 0;
    }
    const std::u16string_view keys = text.substr(tab + 1);
    constexpr std::u16string_view kCtrl = u"Ctrl+";
    if (keys.size() != kCtrl.size() + 1 || keys.substr(0, kCtrl.size()) != kCtrl) {
        return 0;
    }
    const char16_t key = keys.back();
    const bool letter = key >= u'A' && key <= u'Z';
    const bool digit = key >= u'0' && key <= u'9';
    return letter || digit ? static_cast<WPARAM>(key) : 0;
}

// The message that gives the list box the changes made meanwhile.
UINT FlushMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Tavrin.ListBoxFlush");
    return message;
}

} // namespace

void CListBoxRows::AttachTo(HWND hList) {
    if (Of(hList) != nullptr) {
        return;
    }
    auto* rows = new CListBoxRows(hList);
    Registry().emplace_back(hList, rows);
    rows->m_pfnListProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListBoxRows::ListProc)));
    if (rows->m_pfnListProc == nullptr) {
        Registry().pop_back();
        delete rows;
        return;
    }
    // One line of the list's font to a row.
    HDC hDC = ::GetDC(hList);
    HGDIOBJ hOld =
        ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(hList, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(hDC, &metrics);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hList, hDC);
    if (metrics.tmHeight > 0) {
        ::SendMessageW(hList, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
    }
}

CListBoxRows* CListBoxRows::Of(HWND hList) {
    for (const auto& [hWnd, rows] : Registry()) {
        if (hWnd == hList && hList != nullptr) {
            return rows;
        }
    }
    return nullptr;
}

void CListBoxRows::BeginChange() {
    if (m_bPending) {
        return;
    }
    m_nSelected = static_cast<int>(::SendMessageW(m_hList, LB_GETCURSEL, 0, 0));
    m_bSelect = false;
    m_bPending = true;
    ::PostMessageW(m_hList, FlushMessage(), 0, 0);
}

int CListBoxRows::CurSel() const {
    return m_bPending ? m_nSelected : static_cast<int>(::SendMessageW(m_hList, LB_GETCURSEL, 0, 0));
}

void CListBoxRows::SetCurSel(int nSelect) {
    BeginChange();
    m_nSelected = nSelect;
    m_bSelect = true;
}

// The list box draws its scroll bar whenever its number of lines or its top row changes,
// and under Wine one drawing of the themed bar costs about seventy calls to the server,
// most of the UI thread's work while lines stream in. With drawing turned off the list box
// takes both changes and sets its bar once when it is turned on again, and the rows are
// painted once, however many lines were replaced. The window itself is not drawable
// meanwhile either (DefWindowProc's WM_SETREDRAW, which the list box does not pass on), so
// that the list box's setting of the bar only records it: while lines stream in, the bar
// is drawn with the rows at most once a kScrollBarIntervalMs, and a timer draws it that
// long after the last change.
void CListBoxRows::Flush() {
    if (!m_bPending) {
        return;
    }
    m_bPending = false;
    ::DefWindowProcW(m_hList, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(m_hList, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(m_hList, LB_SETCOUNT, m_lines.Count(), 0);
    // A selection kept as it was is not scrolled to again.
    if (m_bSelect || ::SendMessageW(m_hList, LB_GETCURSEL, 0, 0) != m_nSelected) {
        ::SendMessageW(m_hList, LB_SETCURSEL, static_cast<WPARAM>(m_nSelected), 0);
    }
    ::SendMessageW(m_hList, WM_SETREDRAW, TRUE, 0);
    ::DefWindowProcW(m_hList, WM_SETREDRAW, TRUE, 0);
    const ULONGLONG now = ::GetTickCount64();
    if (now - m_nFrameDrawn >= kScrollBarIntervalMs ||
        ::SetTimer(m_hList, kFrameTimer, kScrollBarIntervalMs, nullptr) == 0) {
        DrawFrame(now);
        return;
    }
    m_bFrameDue = true;
    // Wine has the frame drawn again when the window becomes drawable: only the rows are.
    ::RedrawWindow(m_hList, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME);
    ::InvalidateRect(m_hList, nullptr, FALSE);
}

void CListBoxRows::DrawFrame(ULONGLONG now) {
    if (m_bFrameDue) {
        ::KillTimer(m_hList, kFrameTimer);
        m_bFrameDue = false;
    }
    m_nFrameDrawn = now;
    ::RedrawWindow(m_hList, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

bool CListBoxRows::Draw(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_LISTBOX) {
        return false;
    }
    CListBoxRows* rows = Of(item.hwndItem);
    if (rows == nullptr) {
        return false;
    }
    if (item.itemAction == ODA_FOCUS) {
        ::DrawFocusRect(item.hDC, &item.rcItem);
        return true;
    }
    std::u16string text;
    if (item.itemID != static_cast<UINT>(-1) && item.itemID < rows->m_lines.Count()) {
        text = rows->m_lines.Text(item.itemID);
    }
    // The colours the dialog chose for the list (WM_CTLCOLORLISTBOX) are in the context;
    // a selected row takes the system's highlight.
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF oldText = bSelected
                                 ? ::SetTextColor(item.hDC, ::GetSysColor(COLOR_HIGHLIGHTTEXT))
                                 : ::GetTextColor(item.hDC);
    const COLORREF oldBack =
        bSelected ? ::SetBkColor(item.hDC, ::GetSysColor(COLOR_HIGHLIGHT)) : ::GetBkColor(item.hDC);
    ::ExtTextOutW(item.hDC, item.rcItem.left + kTextIndent, item.rcItem.top,
                  ETO_OPAQUE | ETO_CLIPPED, &item.rcItem, Wide(text),
                  static_cast<UINT>(text.size()), nullptr);
    ::SetTextColor(item.hDC, oldText);
    ::SetBkColor(item.hDC, oldBack);
    if ((item.itemState & ODS_FOCUS) != 0) {
        ::DrawFocusRect(item.hDC, &item.rcItem);
    }
    return true;
}

LRESULT CALLBACK CListBoxRows::ListProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CListBoxRows* rows = Of(hWnd);
    if (rows == nullptr) {
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    const WNDPROC pfnListProc = rows->m_pfnListProc;
    if (message == FlushMessage()) {
        rows->Flush();
        return 0;
    }
    if (message == WM_TIMER && wParam == kFrameTimer) {
        rows->DrawFrame(::GetTickCount64());
        return 0;
    }
    // What the user does and what is painted find the list box as the lines are.
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
        (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_CONTEXTMENU ||
        message == WM_PAINT || message == WM_VSCROLL) {
        rows->Flush();
    }
    switch (message) {
    case WM_CONTEXTMENU:
        rows->ShowMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_KEYDOWN:
        if (rows->RunShortcut(wParam)) {
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
        // A right click selects the row under it before its menu opens, so that Copy copies
        // the line clicked on.
        rows->SelectRowAt(static_cast<short>(HIWORD(lParam)));
        break;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnListProc));
        std::erase_if(Registry(), [hWnd](const auto& entry) { return entry.first == hWnd; });
        delete rows;
        break;
    default:
        break;
    }
    return ::CallWindowProcW(pfnListProc, hWnd, message, wParam, lParam);
}

void CListBoxRows::ShowMenu(int x, int y) {
    if (m_fnMenuOpening) {
        m_fnMenuOpening();
    }
    if (m_menu.empty()) {
        return;
    }
    POINT at{x, y};
    if (x == -1 && y == -1) {
        // From the keyboard: beside the selected row when it is shown, else at the top.
        RECT row{};
        const LRESULT selected = ::SendMessageW(m_hList, LB_GETCURSEL, 0, 0);
        RECT client{};
        ::GetClientRect(m_hList, &client);
        const bool bShown = selected >= 0 &&
                            ::SendMessageW(m_hList, LB_GETITEMRECT, static_cast<WPARAM>(selected),
                                           reinterpret_cast<LPARAM>(&row)) != LB_ERR &&
                            row.top >= client.top && row.top < client.bottom;
        const int height = static_cast<int>(::SendMessageW(m_hList, LB_GETITEMHEIGHT, 0, 0));
        at = {height, bShown ? row.top + height / 2 : 0};
        ::ClientToScreen(m_hList, &at);
    }
    const CUniqueMenu menu(::CreatePopupMenu());
    if (!menu) {
        return;
    }
    for (const CMenu::Item& item : m_menu) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            ::AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuW(menu.Get(), MF_STRING | (item.flags & (MF_GRAYED | MF_DISABLED)), item.id,
                          Wide(item.text));
        }
    }
    const UINT_PTR chosen = static_cast<UINT_PTR>(::TrackPopupMenu(
        menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hList, nullptr));
    if (chosen != 0) {
        SendCommand(chosen);
    }
}

void CListBoxRows::SelectRowAt(int y) {
    const LRESULT height = ::SendMessageW(m_hList, LB_GETITEMHEIGHT, 0, 0);
    if (height <= 0 || y < 0) {
        return;
    }
    // From the top row and the height: LB_ITEMFROMPOINT gives only 16 bits of an index.
    const std::size_t row =
        static_cast<std::size_t>(::SendMessageW(m_hList, LB_GETTOPINDEX, 0, 0)) +
        static_cast<std::size_t>(y / height);
    if (row >= m_lines.Count()) {
        return;
    }
    ::SetFocus(m_hList);
    if (::SendMessageW(m_hList, LB_GETCURSEL, 0, 0) != static_cast<LRESULT>(row)) {
        ::SendMessageW(m_hList, LB_SETCURSEL, row, 0);
        // As a selection by the user is told.
        ::SendMessageW(::GetParent(m_hList), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(m_hList), LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(m_hList));
    }
}

bool CListBoxRows::RunShortcut(WPARAM key) {
    if (::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0) {
        return false;
    }
    for (const CMenu::Item& item : m_menu) {
        if ((item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0 &&
            CtrlShortcutKey(item.text) == key) {
            SendCommand(item.id);
            return true;
        }
    }
    return false;
}

// The menu's commands reach the dialog as a menu's do: WM_COMMAND with the item's
// identifier and notification code 0.
void CListBoxRows::SendCommand(UINT_PTR id) {
    ::SendMessageW(::GetParent(m_hList), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
