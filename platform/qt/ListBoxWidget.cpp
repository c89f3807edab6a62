#include "platform/qt/ListBoxWidget.h"

#include "platform/qt/ListBoxAccessible.h"
#include "platform/qt/ListScrollBar.h"
#include "platform/qt/ListViewport.h"
#include "platform/qt/QtText.h"

#include <QAccessible>

#include "platform/DebugTrace.h"
#include "platform/StringTable.h"
#include "res/Resource.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

CListBoxWidget::CListBoxWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&ListBoxAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    m_pViewport = new CListViewport(this);
    setViewport(m_pViewport);
    // On an X server the rows are drawn by the server from cells it holds; see
    // CXcbRowDrawer.
    m_pViewport->SetPaintsOnScreen(QGuiApplication::platformName() == QLatin1String("xcb"));
    m_pScrollBar = new CListScrollBar(this);
    setVerticalScrollBar(m_pScrollBar);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area lays its children out again, in an event of its own, at every new
    // range, to show or hide a bar; with both bars' policies fixed the layout stays as it
    // is, and a list growing by hundreds of lines a second has a new range at every refresh.
    // The slot is Qt's private one: a Qt without it leaves the list correct but laid out
    // again at each refresh, which ListLayoutTest.ANewRangeLaysNothingOutAgain shows.
    if (!QObject::disconnect(m_pScrollBar, SIGNAL(rangeChanged(int, int)), this,
                             SLOT(_q_showOrHideScrollBars()))) {
        OutputDebugStringW(LoadString(IDS_LIST_RELAYOUT_TRACE));
    }
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    // Every row paints its own background (paintEvent), so Qt need not fill the viewport
    // first, and a scroll can move the rows already painted.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

int CListBoxWidget::AddString(std::u16string_view text) {
    m_lines.Append(text);
    ChangedFrom(Count() - 1);
    return Count() - 1;
}

int CListBoxWidget::DeleteString(int index) {
    if (index < 0 || index >= Count()) {
        return -1;
    }
    m_lines.Erase(static_cast<std::size_t>(index));
    if (m_selected == index) {
        m_selected = -1;
    } else if (m_selected > index) {
        --m_selected;
    }
    ChangedFrom(index);
    return Count();
}

std::u16string CListBoxWidget::Text(int index) const {
    return index >= 0 ? m_lines.Text(static_cast<std::size_t>(index)) : std::u16string{};
}

int CListBoxWidget::SetCurSel(int index) {
    ChangedRow(m_selected);
    if (index < -1 || index >= Count()) {
        m_selected = -1;
        m_refreshTimer.Schedule();
        return -1;
    }
    m_selected = index;
    m_ensureSelectionVisible = index >= 0;
    ChangedRow(index);
    return index;
}

void CListBoxWidget::ResetContent() {
    m_lines.Clear();
    m_selected = -1;
    ChangedFrom(0);
}

int CListBoxWidget::TopIndex() const {
    return verticalScrollBar()->value();
}

int CListBoxWidget::RowHeight() const {
    return std::max(1, fontMetrics().height());
}

int CListBoxWidget::VisibleRows() const {
    return std::max(1, viewport()->height() / RowHeight());
}

void CListBoxWidget::ChangedFrom(int index) {
    m_changes.From(index);
    m_refreshTimer.Schedule();
}

void CListBoxWidget::ChangedRow(int index) {
    m_changes.Row(index);
    m_refreshTimer.Schedule();
}

void CListBoxWidget::Refresh() {
    m_refreshTimer.Refreshing();
    CListScrollBar* bar = m_pScrollBar;
    const int visible = VisibleRows();
    bar->BeginChanges();
    bar->setRange(0, std::max(0, Count() - visible));
    bar->setPageStep(visible);
    bar->setEnabled(Count() > visible);
    if (m_ensureSelectionVisible && m_selected >= 0) {
        if (m_selected < bar->value()) {
            bar->setValue(m_selected);
        } else if (m_selected >= bar->value() + visible) {
            bar->setValue(m_selected - visible + 1);
        }
    }
    bar->EndChanges();
    m_ensureSelectionVisible = false;
    // The scroll above has moved the rows already painted (scrollContentsBy); what changed
    // is painted again, from the first changed row shown to the bottom, and single rows.
    const int top = bar->value();
    const int rowHeight = RowHeight();
    const int width = viewport()->width();
    const int from = std::max(m_changes.First(), top);
    if (from <= top + visible) {
        viewport()->update(0, (from - top) * rowHeight, width, viewport()->height());
    }
    for (const int index : m_changes.Rows()) {
        if (index >= top && index <= top + visible) {
            viewport()->update(0, (index - top) * rowHeight, width, rowHeight);
        }
    }
    m_changes.Clear();
}

bool CListBoxWidget::PaintOnScreen(const QRect& dirty) {
    const WId window = viewport()->winId();
    const CListScreenPainter::Rows rows{m_lines, verticalScrollBar()->value(), m_selected,
                                        RowHeight(), viewport()->width()};
    return m_screenPainter.Paint(window, viewport()->devicePixelRatioF(), dirty, rows,
                                 m_rowPainter);
}

void CListBoxWidget::paintEvent(QPaintEvent* event) {
    m_rowPainter.SetLooks(font(), palette(), RowHeight(), viewport()->devicePixelRatioF());
    const QRect dirty = event->rect();
    if (m_pViewport->PaintsOnScreen()) {
        if (PaintOnScreen(dirty)) {
            return;
        }
        // This server's pixels are not the cells' (or the screen scales): the rows go
        // through the window's image from now on.
        m_pViewport->SetPaintsOnScreen(false);
        m_screenPainter.Reset();
        viewport()->update();
        return;
    }
    QPainter painter(viewport());
    const int rowHeight = RowHeight();
    const int top = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (int row = dirty.top() / rowHeight; row <= dirty.bottom() / rowHeight; ++row) {
        m_rowPainter.Paint(painter, QRect(0, row * rowHeight, width, rowHeight), m_lines, top + row,
                           top + row == m_selected);
    }
}

void CListBoxWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Refresh();
}

void CListBoxWidget::scrollContentsBy(int, int dy) {
    // Rows that stay in view move; after a page or more, none do. Rows drawn on screen are
    // drawn again by the server at little cost.
    if (std::abs(dy) < VisibleRows() && !m_pViewport->PaintsOnScreen()) {
        viewport()->scroll(0, dy * RowHeight());
    } else {
        viewport()->update();
    }
}

void CListBoxWidget::SelectByUser(int index) {
    if (index < 0 || index >= Count() || index == m_selected) {
        return;
    }
    SetCurSel(index);
    if (onSelChange) {
        onSelChange();
    }
}

void CListBoxWidget::mousePressEvent(QMouseEvent* event) {
    const int row = static_cast<int>(event->position().y()) / RowHeight();
    SelectByUser(verticalScrollBar()->value() + row);
}

void CListBoxWidget::contextMenuEvent(QContextMenuEvent* event) {
    QPoint globalPos = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard: beside the selected row when it is shown, else at the top.
        const int row = m_selected - TopIndex();
        const int y = row >= 0 && row < VisibleRows() ? row * RowHeight() + RowHeight() / 2 : 0;
        globalPos = viewport()->mapToGlobal(QPoint(RowHeight(), y));
    }
    ShowContextMenu(globalPos);
}

void CListBoxWidget::ShowContextMenu(const QPoint& globalPos) {
    if (onMenuOpening) {
        onMenuOpening();
    }
    if (m_menu.IsEmpty()) {
        return;
    }
    const std::optional<UINT_PTR> chosen = m_menu.Show(this, globalPos);
    if (chosen && onCommand) {
        onCommand(*chosen);
    }
}

bool CListBoxWidget::RunShortcut(const QKeyEvent& event) {
    const std::optional<UINT_PTR> item = m_menu.ShortcutItem(event);
    if (item && onCommand) {
        onCommand(*item);
    }
    return item.has_value();
}

void CListBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (RunShortcut(*event)) {
        return;
    }
    // Window systems that turn the Menu key into a context menu event leave the key
    // press to the open menu; the others deliver it here, as they do Shift+F10.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        contextMenuEvent(&menuEvent);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        SelectByUser(std::max(0, m_selected - 1));
        break;
    case Qt::Key_Down:
        SelectByUser(std::min(Count() - 1, m_selected + 1));
        break;
    case Qt::Key_Home:
        SelectByUser(0);
        break;
    case Qt::Key_End:
        SelectByUser(Count() - 1);
        break;
    case Qt::Key_PageUp:
        SelectByUser(std::max(0, m_selected - VisibleRows()));
        break;
    case Qt::Key_PageDown:
        SelectByUser(std::min(Count() - 1, m_selected + VisibleRows()));
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}
