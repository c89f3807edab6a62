#pragma once

#include "platform/Menu.h"
#include "platform/qt/ListContextMenu.h"
#include "platform/qt/ListRefreshTimer.h"
#include "platform/qt/ListRowChanges.h"
#include "platform/qt/ListRowPainter.h"
#include "platform/qt/ListScreenPainter.h"
#include "rxlines/LineStore.h"

#include <QAbstractScrollArea>

#include <functional>

class CListScrollBar;
class CListViewport;

// A single-selection list box over compact storage. Repaints, the scroll range and the
// scroll to the selection are coalesced to about thirty a second; a scroll moves the
// pixels already painted, and only rows whose text or selection changed are painted again,
// so appending stays cheap however long the list grows and however fast lines come. On an X
// server the server draws the rows, and a scroll draws them again (CListScreenPainter).
// Count and text queries are answered from the storage at once. The list holds its lines,
// its selection and the user's input; what to paint again (CListRowChanges), when
// (CListRefreshTimer), how (CListRowPainter) and its context menu (CListContextMenu) are
// each a class of their own.
class CListBoxWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CListBoxWidget(QWidget* parent = nullptr);

    int Count() const { return static_cast<int>(m_lines.Count()); }
    int AddString(std::u16string_view text);
    int DeleteString(int index);
    std::u16string Text(int index) const;
    int CurSel() const { return m_selected; }
    // Selects a row and scrolls it into view; -1 clears the selection.
    int SetCurSel(int index);
    void ResetContent();
    CLineStoreSnapshot Snapshot() const { return m_lines.Snapshot(); }

    // The menu shown on a right click, the Menu key or Shift+F10, with its items'
    // shortcuts (CListContextMenu).
    void SetContextMenu(std::vector<CMenu::Item> items) { m_menu.SetItems(std::move(items)); }

    // Called when the user changes the selection.
    std::function<void()> onSelChange;
    // Called with the identifier of the menu item the user chose.
    std::function<void(UINT_PTR)> onCommand;
    // Called just before the menu shows; it may set the menu anew.
    std::function<void()> onMenuOpening;

    // For the accessibility interface and tests: the first row shown, and the height of
    // a row in pixels.
    int TopIndex() const;
    int RowHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int VisibleRows() const;
    // Marks rows to paint again at the next refresh: from index to the end, or one row.
    void ChangedFrom(int index);
    void ChangedRow(int index);
    void Refresh();
    // Draws the dirty rows on the viewport's X window; false when it cannot.
    bool PaintOnScreen(const QRect& dirty);
    void SelectByUser(int index);
    void ShowContextMenu(const QPoint& globalPos);
    bool RunShortcut(const QKeyEvent& event);

    // Owned by the scroll area, as its viewport and its vertical scroll bar.
    CListViewport* m_pViewport = nullptr;
    CListScrollBar* m_pScrollBar = nullptr;
    CLineStore m_lines;
    CListContextMenu m_menu;
    int m_selected = -1;
    bool m_ensureSelectionVisible = false;
    // What changed since the last refresh.
    CListRowChanges m_changes;
    CListRowPainter m_rowPainter;
    // While the viewport paints on screen: what draws its rows.
    CListScreenPainter m_screenPainter;
    CListRefreshTimer m_refreshTimer{[this] { Refresh(); }};
};
