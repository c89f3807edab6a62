#pragma once

#include "platform/Menu.h"
#include "platform/qt/HexRowPainter.h"
#include "platform/qt/RowTextPainter.h"
#include "platform/qt/XcbRowDrawer.h"
#include "platform/rxlist/LineStore.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class CListScrollBar;
class CListViewport;

// A single-selection list box over compact storage. Repaints, the scroll range and the
// scroll to the selection are coalesced to about thirty a second; a scroll moves the
// pixels already painted, and only rows whose text or selection changed are painted again,
// so appending stays cheap however long the list grows and however fast lines come. On an X
// server the server draws the rows, and a scroll draws them again (CXcbRowDrawer). Count
// and text queries are answered from the storage at once.
class CListBoxWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CListBoxWidget(QWidget* parent = nullptr);

    int Count() const { return static_cast<int>(m_lines.Count()); }
    int AddString(std::u16string_view text);
    int DeleteString(int index);
    std::u16string Text(int index) const;
    int TextLength(int index) const;
    int CurSel() const { return m_selected; }
    // Selects a row and scrolls it into view; -1 clears the selection.
    int SetCurSel(int index);
    void ResetContent();
    CLineStoreSnapshot Snapshot() const { return m_lines.Snapshot(); }

    // The menu shown on a right click, the Menu key or Shift+F10. An item's shortcut,
    // written after a tab in its text as menus show it ("&Copy\tCtrl+C"), chooses it
    // while the list has the focus.
    void SetContextMenu(std::vector<CMenu::Item> items) { m_menu = std::move(items); }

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
    void ScheduleRefresh();
    void Refresh();
    // The looks of rows and of the selected row, for the font, palette and pixel ratio.
    void SetLooks();
    // The bytes of a hex row; none for any other line, zero for a row past the end.
    std::optional<std::size_t>
    RowBytes(int index, std::array<std::uint8_t, CLineStore::kPackedBytes>& bytes) const;
    // Paints the row of index at rect.
    void PaintRow(QPainter& painter, const QRect& rect, int index);
    // Draws the dirty rows on the viewport's X window; false when it cannot.
    bool PaintOnScreen(const QRect& dirty);
    void SelectByUser(int index);
    void ShowContextMenu(const QPoint& globalPos);
    bool RunShortcut(const QKeyEvent* event);

    // Owned by the scroll area, as its viewport and its vertical scroll bar.
    CListViewport* m_pViewport = nullptr;
    CListScrollBar* m_pScrollBar = nullptr;
    // While the viewport paints on screen: what draws its rows, and a row that is not hex.
    std::unique_ptr<CXcbRowDrawer> m_pRowDrawer;
    QImage m_rowImage;
    CLineStore m_lines;
    std::vector<CMenu::Item> m_menu;
    int m_selected = -1;
    bool m_ensureSelectionVisible = false;
    // What changed since the last refresh: every row from m_changedFrom on, and single rows.
    int m_changedFrom;
    std::vector<int> m_changedRows;
    CHexRowPainter m_hexPainter;
    CHexRowPainter m_selectedHexPainter;
    CRowTextPainter m_textPainter;
    QTimer m_refreshTimer;
    bool m_bRefreshScheduled = false;
    QElapsedTimer m_sinceRefresh;
};
