#include "TestDialog.h"

#include "platform/ListBox.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/win32/ListBoxRows.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/HexTokens.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

constexpr int kManyLines = 10'000'000;

// Line i of a long capture: 32 bytes, the first four i's, then 0x20 to 0x3B.
std::u16string CaptureLine(int i) {
    std::vector<std::uint8_t> bytes = ByteSequence(32, 0x20 - 4);
    for (int b = 0; b < 4; ++b) {
        bytes[static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(static_cast<unsigned>(i) >> (8 * b));
    }
    return HexTokensOf(bytes);
}

// What the list box shows, printed into a bitmap of its client area.
class CListPicture {
public:
    explicit CListPicture(HWND hList) {
        ::GetClientRect(hList, &m_client);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_client.right;
        // A negative height makes the bitmap top-down, so row 0 in memory is the top row, and 32
        // bits a pixel leave no padding between rows. Count relies on both when it indexes y *
        // width + x.
        info.bmiHeader.biHeight = -m_client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hBitmap = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS,
                                       reinterpret_cast<void**>(&m_pBits), nullptr, 0);
        // The bitmap the context came with is kept, because the destructor must select it back
        // before m_hBitmap can be deleted.
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        ::SendMessageW(hList, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_hDC), PRF_CLIENT);
        ::GdiFlush();
    }
    ~CListPicture() {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // The object owns a device context and a bitmap; a copy would release both a second time.
    CListPicture(const CListPicture&) = delete;
    CListPicture& operator=(const CListPicture&) = delete;

    // The pixels of the rectangle, clipped to the client area, that have the colour.
    int Count(RECT rect, COLORREF colour) const {
        int n = 0;
        // The clipping keeps the index inside the pixel memory, and a rectangle wholly outside the
        // client area counts 0.
        for (int y = std::max(rect.top, 0L); y < std::min(rect.bottom, m_client.bottom); ++y) {
            for (int x = std::max(rect.left, 0L); x < std::min(rect.right, m_client.right); ++x) {
                const std::uint32_t pixel = m_pBits[y * m_client.right + x];
                // A pixel holds red in its high colour byte while a COLORREF holds it in the low
                // one, so the channels are taken apart and rebuilt: 0x00FF8000 becomes 0x000080FF.
                n += RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) == colour;
            }
        }
        return n;
    }

private:
    RECT m_client{};
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    std::uint32_t* m_pBits = nullptr;
};

// Coordinates are those of the list's client area, the same that CListPicture draws in, so the
// result can go straight to Count.
RECT ItemRect(HWND hList, int index) {
    RECT rect{};
    ::SendMessageW(hList, LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&rect));
    return rect;
}

TEST(ListBoxTest, TenMillionLinesAreReadBackScrolledToAndDrawn) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hList = self.GetDlgItemWidget(IDC_LIST_RX);
        CListBox list;
        list.Attach(hList);
        // Hours of capture, put into the line store at once; the list box is told the
        // number as AddString tells it. The last line comes through AddString.
        CListBoxRows* rows = CListBoxRows::Of(hList);
        ASSERT_NE(rows, nullptr);
        for (int i = 0; i < kManyLines - 1; ++i) {
            rows->Lines().Append(CaptureLine(i));
        }
        rows->SyncCount();
        const int last = kManyLines - 1;
        EXPECT_EQ(list.AddString(CaptureLine(last)), last);
        ASSERT_EQ(list.GetCount(), kManyLines);
        // The list box learns of the changes once messages are dispatched again.
        PumpWaitingMessages();
        EXPECT_EQ(::SendMessageW(hList, LB_GETCOUNT, 0, 0), kManyLines)
            << "the list box's own count";
        std::u16string text;
        for (int i : {0, 0x123456, last}) {
            list.GetText(i, text);
            EXPECT_EQ(text, CaptureLine(i)) << i;
        }
        list.GetText(last, text);
        // 9,999,999 is 0x98967F, so its bytes, low one first, are 7F 96 98 00. This checks the
        // text against a literal instead of CaptureLine's own result.
        EXPECT_EQ(text.substr(0, 12), u"7F 96 98 00 ");
        EXPECT_EQ(list.GetTextLen(last), 96);
        EXPECT_EQ(list.GetTextLen(kManyLines), LB_ERR);

        // Selecting the last line scrolls it into view.
        EXPECT_EQ(list.SetCurSel(last), last);
        EXPECT_EQ(list.GetCurSel(), last);
        PumpWaitingMessages();
        EXPECT_EQ(::SendMessageW(hList, LB_GETCURSEL, 0, 0), last);
        RECT client{};
        ::GetClientRect(hList, &client);
        const RECT lastRow = ItemRect(hList, last);
        EXPECT_GE(lastRow.top, client.top);
        EXPECT_LE(lastRow.bottom, client.bottom);
        EXPECT_EQ(lastRow.bottom - lastRow.top, ::SendMessageW(hList, LB_GETITEMHEIGHT, 0, 0));

        // The rows are drawn from the line store: the selected one in the highlight, the one
        // above it in the dialog's text colour.
        const CListPicture picture(hList);
        // Some matching pixels are enough, since text is drawn over the background and its edges
        // may be smoothed; a count of 0 for the row above shows that the highlight stays in its
        // row.
        EXPECT_GT(picture.Count(lastRow, ::GetSysColor(COLOR_HIGHLIGHT)), 0);
        EXPECT_EQ(picture.Count(ItemRect(hList, last - 1), ::GetSysColor(COLOR_HIGHLIGHT)), 0);
        EXPECT_GT(picture.Count(ItemRect(hList, last - 1), kTestTextColour), 0);

        const CLineStoreSnapshot snapshot = list.GetSnapshot();
        EXPECT_EQ(snapshot.Count(), static_cast<std::size_t>(kManyLines));
        EXPECT_EQ(snapshot.Text(last), CaptureLine(last));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Indices count from 0 in the five lines before the deletion, and expectedSelection in the four
// left after it; -1 stands for no selection.
struct DeleteCase {
    const char* name;
    int selected;
    int deleted;
    int expectedSelection;
};

void PrintTo(const DeleteCase& param, std::ostream* os) {
    *os << param.name;
}

class ListBoxDeleteTest : public testing::TestWithParam<DeleteCase> {};

// Five lines "a" to "e"; the selection follows its line as a list box's own does.
TEST_P(ListBoxDeleteTest, SelectionFollowsItsLine) {
    const DeleteCase& deleteCase = GetParam();
    CTestDialog dlg([&](CTestDialog& self) {
        CListBox list;
        list.Attach(self.GetDlgItemWidget(IDC_LIST_RX));
        for (const char16_t* line : {u"a", u"b", u"c", u"d", u"e"}) {
            list.AddString(line);
        }
        list.SetCurSel(deleteCase.selected);
        // DeleteString returns the number of lines left, so index 4 is past the end from here on
        // and the second call must fail.
        EXPECT_EQ(list.DeleteString(deleteCase.deleted), 4);
        EXPECT_EQ(list.GetCurSel(), deleteCase.expectedSelection);
        EXPECT_EQ(list.GetCount(), 4);
        EXPECT_EQ(list.DeleteString(4), LB_ERR);
        std::u16string text;
        list.GetText(3, text);
        EXPECT_EQ(text, deleteCase.deleted == 4 ? u"d" : u"e");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// AboveSelection: with "d" selected at 3, deleting "b" at 1 moves it to 2. Deleting the selected
// line leaves no selection instead of passing it to a neighbour.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListBoxDeleteTest,
    testing::Values(DeleteCase{"BelowSelection", 1, 3, 1}, DeleteCase{"AboveSelection", 3, 1, 2},
                    DeleteCase{"SelectedMiddle", 2, 2, -1}, DeleteCase{"SelectedLast", 4, 4, -1},
                    DeleteCase{"LastUnselected", 0, 4, 0}, DeleteCase{"NoSelection", -1, 0, -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ListBoxTest, AddingKeepsTheSelectionAndResetEmpties) {
    CTestDialog dlg([](CTestDialog& self) {
        CListBox list;
        list.Attach(self.GetDlgItemWidget(IDC_LIST_RX));
        list.AddString(u"a");
        list.AddString(u"b");
        EXPECT_EQ(list.SetCurSel(1), 1);
        list.AddString(u"c");
        EXPECT_EQ(list.GetCurSel(), 1);
        // Three lines give indices 0 to 2, so 7 is refused, and the refusal also clears the
        // selection that was at 1.
        EXPECT_EQ(list.SetCurSel(7), LB_ERR);
        EXPECT_EQ(list.GetCurSel(), -1);
        list.ResetContent();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(::SendMessageW(self.GetDlgItemWidget(IDC_LIST_RX), LB_GETCOUNT, 0, 0), 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Counts the paints of the window whose procedure it stands before, of its rows and of its
// frame.
class CFramePaints {
public:
    explicit CFramePaints(HWND hWnd) : m_hWnd(hWnd) {
        s_pThis = this;
        m_pfnNext = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFramePaints::Proc)));
    }
    ~CFramePaints() {
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnNext));
        s_pThis = nullptr;
    }
    CFramePaints(const CFramePaints&) = delete;
    CFramePaints& operator=(const CFramePaints&) = delete;

    int Count() const { return m_nPaints; }
    int Rows() const { return m_nRowPaints; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCPAINT) {
            ++s_pThis->m_nPaints;
        }
        if (message == WM_PAINT) {
            ++s_pThis->m_nRowPaints;
        }
        return ::CallWindowProcW(s_pThis->m_pfnNext, hWnd, message, wParam, lParam);
    }

    static inline CFramePaints* s_pThis = nullptr;
    HWND m_hWnd;
    WNDPROC m_pfnNext = nullptr;
    int m_nPaints = 0;
    int m_nRowPaints = 0;
};

// Lines that stream in, a take every 20 ms: after each take the list box is shown, its
// scroll bar already holds the lines and the top row, and the rows have been painted; the
// frame, and with it the bar, is drawn a few times a second, and once the lines stop, as
// the last take left it.
TEST(ListBoxTest, TheScrollBarFollowsStreamingLinesAndIsDrawnWhenTheyStop) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hList = self.GetDlgItemWidget(IDC_LIST_RX);
        CListBox list;
        list.Attach(hList);
        PumpMessagesWaiting(300);
        const CFramePaints frame(hList);
        int nLines = 0;
        const auto take = [&](int nTake) {
            for (int i = 0; i < 33; ++i) {
                list.SetCurSel(list.AddString(CaptureLine(nLines++)));
            }
            const int nRowPaints = frame.Rows();
            // The changes reach the list box, which paints them.
            PumpWaitingMessages();
            ASSERT_TRUE(::IsWindowVisible(hList)) << "take " << nTake;
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_ALL;
            ASSERT_TRUE(::GetScrollInfo(hList, SB_VERT, &info));
            EXPECT_EQ(info.nMax, nLines - 1) << "take " << nTake;
            EXPECT_EQ(info.nPos, ::SendMessageW(hList, LB_GETTOPINDEX, 0, 0)) << "take " << nTake;
            EXPECT_EQ(::SendMessageW(hList, LB_GETCURSEL, 0, 0), nLines - 1) << "take " << nTake;
            EXPECT_GT(frame.Rows(), nRowPaints) << "take " << nTake;
        };
        const ULONGLONG start = ::GetTickCount64();
        constexpr int kTakes = 25;
        for (int i = 0; i < kTakes; ++i) {
            take(i);
            ::Sleep(20);
        }
        // A drawing a quarter of a second at the most, however long the takes took, and one
        // when the first came.
        const auto nQuarters = static_cast<int>((::GetTickCount64() - start) / 250);
        EXPECT_GE(frame.Count(), 1);
        EXPECT_LE(frame.Count(), nQuarters + 2) << "of " << kTakes << " takes";

        // A take a quarter of a second after the last drawing draws the bar; one right after
        // it leaves the bar to be drawn a little later, without another take.
        ::Sleep(260);
        const int nBefore = frame.Count();
        take(kTakes);
        EXPECT_GT(frame.Count(), nBefore) << "a take after a quarter of a second";
        const int nDrawn = frame.Count();
        take(kTakes + 1);
        EXPECT_EQ(frame.Count(), nDrawn) << "a take right after a drawing";
        const ULONGLONG deadline = ::GetTickCount64() + 5000;
        PumpMessagesUntil([&] { return frame.Count() > nDrawn; },
                          [&] { return ::GetTickCount64() < deadline; });
        EXPECT_GT(frame.Count(), nDrawn) << "the bar as the last take left it";
        EXPECT_TRUE(::IsWindowVisible(hList));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A right click selects the row under it, as the user's own selection, before the menu.
TEST(ListBoxTest, RightClickSelectsTheRowUnderIt) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hList = self.GetDlgItemWidget(IDC_LIST_RX);
        CListBox list;
        list.Attach(hList);
        // Lines put into the store at once, as in the test above.
        CListBoxRows* rows = CListBoxRows::Of(hList);
        ASSERT_NE(rows, nullptr);
        for (int i = 0; i < 100'000; ++i) {
            rows->Lines().Append(CaptureLine(i));
        }
        rows->SyncCount();
        // Selecting the last line scrolls the list to its end, so the rows in view have indices
        // near 100,000.
        list.SetCurSel(99'999);
        PumpWaitingMessages();
        const int top = static_cast<int>(::SendMessageW(hList, LB_GETTOPINDEX, 0, 0));
        ASSERT_GT(top, 65'535) << "past what 16 bits of an index reach";
        // Row top + 2 is taken so that a selection of the top row, from ignoring the click's
        // height, would fail. An index cut to 16 bits would fail as well: 99,990 would come back
        // as 34,454.
        const RECT row = ItemRect(hList, top + 2);
        ::SendMessageW(hList, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(row.left + 5, row.top + 1));
        ::SendMessageW(hList, WM_RBUTTONUP, 0, MAKELPARAM(row.left + 5, row.top + 1));
        EXPECT_EQ(list.GetCurSel(), top + 2);
        std::u16string text;
        list.GetText(list.GetCurSel(), text);
        EXPECT_EQ(text, CaptureLine(top + 2));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

struct MenuCase {
    const char* name;
    std::vector<WPARAM> keys; // pressed in the open menu
    int expectedCommand;      // 0: none
};

void PrintTo(const MenuCase& param, std::ostream* os) {
    *os << param.name;
}

class ContextMenuTest : public testing::TestWithParam<MenuCase> {};

// The RX list's menu, as the main dialog sets it up, opened from the keyboard (Menu key or
// Shift+F10 give WM_CONTEXTMENU at -1, -1); keys queued before it opens choose the item.
TEST_P(ContextMenuTest, ChosenItemReachesTheDialog) {
    const MenuCase& menuCase = GetParam();
    CTestDialog dlg([&](CTestDialog& self) {
        HWND hList = self.GetDlgItemWidget(IDC_LIST_RX);
        CListBox list;
        list.Attach(hList);
        CMenu menu;
        menu.AppendMenu(MF_STRING, ID_RX_COPY, LoadString(IDS_RX_COPY));
        menu.AppendMenu(MF_STRING, ID_RX_COPY_ALL, LoadString(IDS_RX_COPY_ALL));
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_RX_SAVE_AS, LoadString(IDS_RX_SAVE_AS));
        list.SetContextMenu(menu);
        list.AddString(u"00 ");
        list.SetCurSel(0);
        ::SetFocus(hList);
        // The keys must be posted first: they wait in the thread's queue until the menu takes
        // them, and the dialog's record is read as soon as the WM_CONTEXTMENU call returns.
        for (WPARAM key : menuCase.keys) {
            ::PostMessageW(hList, WM_KEYDOWN, key, 0);
            ::PostMessageW(hList, WM_KEYUP, key, 0xC0000000);
        }
        ::SendMessageW(hList, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hList), -1);
        const auto& received = self.ReceivedMessages();
        if (menuCase.expectedCommand == 0) {
            EXPECT_TRUE(received.empty());
        } else {
            ASSERT_EQ(received.size(), 1U);
            EXPECT_EQ(received[0].message, static_cast<UINT>(WM_COMMAND));
            EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(menuCase.expectedCommand));
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// The first Down selects the first item and each further one the next, with the separator skipped:
// three reach the save item although it is the fourth entry.
INSTANTIATE_TEST_SUITE_P(
    Keys, ContextMenuTest,
    testing::Values(
        MenuCase{"Copy", {VK_DOWN, VK_RETURN}, ID_RX_COPY},
        MenuCase{"CopyAll", {VK_DOWN, VK_DOWN, VK_RETURN}, ID_RX_COPY_ALL},
        MenuCase{"SaveAsPastTheSeparator", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, ID_RX_SAVE_AS},
        MenuCase{"CopyByItsMnemonic", {'C'}, ID_RX_COPY},
        MenuCase{"EscapeChoosesNothing", {VK_ESCAPE}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

struct ShortcutCase {
    const char* name;
    WPARAM key;
    bool bCtrl;
    int expectedCommand; // 0: none
};

void PrintTo(const ShortcutCase& param, std::ostream* os) {
    *os << param.name;
}

class ListShortcutTest : public testing::TestWithParam<ShortcutCase> {};

// The shortcuts written after a tab in the items' texts work in the list itself.
TEST_P(ListShortcutTest, CtrlKeyRunsItsItem) {
    const ShortcutCase& shortcut = GetParam();
    CTestDialog dlg([&](CTestDialog& self) {
        HWND hList = self.GetDlgItemWidget(IDC_LIST_RX);
        CListBox list;
        list.Attach(hList);
        CMenu menu;
        menu.AppendMenu(MF_STRING, ID_RX_COPY, LoadString(IDS_RX_COPY));
        menu.AppendMenu(MF_STRING, ID_RX_COPY_ALL, LoadString(IDS_RX_COPY_ALL));
        menu.AppendMenu(MF_STRING, ID_RX_SAVE_AS, LoadString(IDS_RX_SAVE_AS));
        list.SetContextMenu(menu);
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // A sent WM_KEYDOWN does not change the thread's key state, so Ctrl is put there by hand;
        // 0x80 is the bit that marks a key as held down.
        keys[VK_CONTROL] = shortcut.bCtrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        ::SendMessageW(hList, WM_KEYDOWN, shortcut.key, 0);
        // Ctrl is released again, or later key handling on this thread would still see it held.
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        const auto& received = self.ReceivedMessages();
        if (shortcut.expectedCommand == 0) {
            EXPECT_TRUE(received.empty());
        } else {
            ASSERT_EQ(received.size(), 1U);
            EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(shortcut.expectedCommand));
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Two cases guard against overreach: C without Ctrl, and Ctrl with a key that is to run no item,
// must both leave the dialog's record empty.
INSTANTIATE_TEST_SUITE_P(Keys, ListShortcutTest,
                         testing::Values(ShortcutCase{"CtrlC", 'C', true, ID_RX_COPY},
                                         ShortcutCase{"CtrlS", 'S', true, ID_RX_SAVE_AS},
                                         ShortcutCase{"CWithoutCtrl", 'C', false, 0},
                                         ShortcutCase{"CtrlA", 'A', true, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
