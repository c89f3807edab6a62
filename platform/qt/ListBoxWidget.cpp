#include "platform/qt/ListBoxWidget.h"

#include "platform/qt/ListBoxAccessible.h"
#include "platform/qt/ListScrollBar.h"
#include "platform/qt/ListViewport.h"
#include "platform/qt/QtText.h"

#include <QAccessible>

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace {
constexpr int kRefreshIntervalMs = 33;
// Between the list's left edge and a row's text.
constexpr int kTextMargin = 2;
} // namespace

CListBoxWidget::CListBoxWidget(QWidget* parent)
    : QAbstractScrollArea(parent), m_changedFrom(std::numeric_limits<int>::max()) {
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
    QObject::disconnect(m_pScrollBar, SIGNAL(rangeChanged(int, int)), this,
                        SLOT(_q_showOrHideScrollBars()));
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    // Every row paints its own background (paintEvent), so Qt need not fill the viewport
    // first, and a scroll can move the rows already painted.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        m_bRefreshScheduled = false;
        Refresh();
    });
    m_sinceRefresh.start();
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

int CListBoxWidget::TextLength(int index) const {
    if (index < 0 || index >= Count()) {
        return -1;
    }
    return static_cast<int>(m_lines.Length(static_cast<std::size_t>(index)));
}

int CListBoxWidget::SetCurSel(int index) {
    ChangedRow(m_selected);
    if (index < -1 || index >= Count()) {
        m_selected = -1;
        ScheduleRefresh();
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
    m_changedFrom = std::min(m_changedFrom, index);
    ScheduleRefresh();
}

void CListBoxWidget::ChangedRow(int index) {
    if (index >= 0 && index < m_changedFrom) {
        m_changedRows.push_back(index);
    }
    ScheduleRefresh();
}

void CListBoxWidget::ScheduleRefresh() {
    // Asked several times for every report the RX list takes: a flag of its own answers
    // sooner than the timer's bindable state.
    if (m_bRefreshScheduled) {
        return;
    }
    m_bRefreshScheduled = true;
    const qint64 elapsed = m_sinceRefresh.elapsed();
    m_refreshTimer.start(
        elapsed >= kRefreshIntervalMs ? 0 : static_cast<int>(kRefreshIntervalMs - elapsed));
}

void CListBoxWidget::Refresh() {
    m_sinceRefresh.restart();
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
    const int from = std::max(m_changedFrom, top);
    if (from <= top + visible) {
        viewport()->update(0, (from - top) * rowHeight, width, viewport()->height());
    }
    for (const int index : m_changedRows) {
        if (index >= top && index <= top + visible) {
            viewport()->update(0, (index - top) * rowHeight, width, rowHeight);
        }
    }
    m_changedFrom = std::numeric_limits<int>::max();
    m_changedRows.clear();
}

void CListBoxWidget::SetLooks() {
    const int rowHeight = RowHeight();
    const QFontMetrics metrics(font());
    // Vertically centred: the row is as high as the font's line.
    const int baseline = (rowHeight - metrics.height()) / 2 + metrics.ascent();
    // The selected row has cells of its own colours.
    const auto lookIn = [&](QPalette::ColorRole text, QPalette::ColorRole base) {
        CHexRowPainter::Look look;
        look.font = font();
        look.text = palette().color(text);
        look.base = palette().color(base);
        look.rowHeight = rowHeight;
        look.baseline = baseline;
        look.margin = kTextMargin;
        look.devicePixelRatio = viewport()->devicePixelRatioF();
        return look;
    };
    m_hexPainter.SetLook(lookIn(QPalette::Text, QPalette::Base));
    m_selectedHexPainter.SetLook(lookIn(QPalette::HighlightedText, QPalette::Highlight));
}

std::optional<std::size_t>
CListBoxWidget::RowBytes(int index,
                         std::array<std::uint8_t, CLineStore::kPackedBytes>& bytes) const {
    // Rows past the end are empty lines.
    return index < Count() ? m_lines.Bytes(static_cast<std::size_t>(index), bytes) : 0;
}

void CListBoxWidget::PaintRow(QPainter& painter, const QRect& rect, int index) {
    const bool selected = index == m_selected;
    std::array<std::uint8_t, CLineStore::kPackedBytes> bytes{};
    const std::optional<std::size_t> nBytes = RowBytes(index, bytes);
    CHexRowPainter& hexPainter = selected ? m_selectedHexPainter : m_hexPainter;
    if (nBytes && hexPainter.Paint(painter, rect, std::span(bytes).first(*nBytes))) {
        return;
    }
    const std::u16string text =
        index < Count() ? m_lines.Text(static_cast<std::size_t>(index)) : std::u16string();
    const QFontMetrics metrics(font());
    const int baseline = (rect.height() - metrics.height()) / 2 + metrics.ascent();
    // Each row fills its own background: one fill the height of the list would be
    // shared among Qt's painting threads, and waking them costs more than the fill.
    painter.fillRect(rect, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    m_textPainter.Draw(painter, font(), QPointF(kTextMargin, rect.top() + baseline), text);
}

bool CListBoxWidget::PaintOnScreen(const QRect& dirty) {
    const WId window = viewport()->winId();
    if (viewport()->devicePixelRatioF() != 1) {
        return false;
    }
    if (!m_pRowDrawer || m_pRowDrawer->Window() != window) {
        m_pRowDrawer = CXcbRowDrawer::ForWindow(window);
        if (!m_pRowDrawer) {
            return false;
        }
    }
    const int rowHeight = RowHeight();
    const int top = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (int row = dirty.top() / rowHeight; row <= dirty.bottom() / rowHeight; ++row) {
        const int index = top + row;
        const QRect rect(0, row * rowHeight, width, rowHeight);
        CHexRowPainter& hexPainter = index == m_selected ? m_selectedHexPainter : m_hexPainter;
        std::array<std::uint8_t, CLineStore::kPackedBytes> bytes{};
        const std::optional<std::size_t> nBytes = RowBytes(index, bytes);
        if (nBytes && hexPainter.Ready()) {
            m_pRowDrawer->DrawCells(hexPainter, rect,
                                    hexPainter.Place(width, std::span(bytes).first(*nBytes)));
            continue;
        }
        // Any other row is painted as an image of its own and sent whole.
        if (m_rowImage.size() != rect.size()) {
            m_rowImage = QImage(rect.size(), QImage::Format_RGB32);
        }
        QPainter painter(&m_rowImage);
        PaintRow(painter, QRect(QPoint(0, 0), rect.size()), index);
        painter.end();
        m_pRowDrawer->PutImage(m_rowImage, rect.topLeft());
    }
    m_pRowDrawer->Flush();
    return true;
}

void CListBoxWidget::paintEvent(QPaintEvent* event) {
    SetLooks();
    const QRect dirty = event->rect();
    if (m_pViewport->PaintsOnScreen()) {
        if (PaintOnScreen(dirty)) {
            return;
        }
        // This server's pixels are not the cells' (or the screen scales): the rows go
        // through the window's image from now on.
        m_pViewport->SetPaintsOnScreen(false);
        m_pRowDrawer.reset();
        viewport()->update();
        return;
    }
    QPainter painter(viewport());
    const int rowHeight = RowHeight();
    const int top = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (int row = dirty.top() / rowHeight; row <= dirty.bottom() / rowHeight; ++row) {
        PaintRow(painter, QRect(0, row * rowHeight, width, rowHeight), top + row);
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

namespace {

// The shortcut written after the tab of a menu item's text.
QKeySequence Shortcut(const CMenu::Item& item) {
    const std::size_t tab = item.text.find(u'\t');
    return tab == std::u16string::npos
               ? QKeySequence()
               : QKeySequence(ToQString(std::u16string_view(item.text).substr(tab + 1)),
                              QKeySequence::PortableText);
}

} // namespace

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
    if (m_menu.empty()) {
        return;
    }
    QMenu menu(this);
    for (const CMenu::Item& item : m_menu) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            menu.addSeparator();
            continue;
        }
        const std::size_t tab = item.text.find(u'\t');
        QAction* action = menu.addAction(ToQString(std::u16string_view(item.text).substr(0, tab)));
        action->setShortcut(Shortcut(item));
        action->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    QAction* chosen = menu.exec(globalPos);
    if (chosen != nullptr && onCommand) {
        onCommand(static_cast<UINT_PTR>(chosen->data().toULongLong()));
    }
}

bool CListBoxWidget::RunShortcut(const QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    for (const CMenu::Item& item : m_menu) {
        if ((item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0 &&
            !Shortcut(item).isEmpty() && Shortcut(item) == pressed) {
            if (onCommand) {
                onCommand(item.id);
            }
            return true;
        }
    }
    return false;
}

void CListBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (RunShortcut(event)) {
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
