/*
 * Draws the dirty rows straight onto an X window: hex rows from cells, others through an image.
 * False comes back before any row is drawn, so the caller can paint all of them another way.
 */
#include "platform/qt/ListScreenPainter.h"

#include "platform/qt/ListRowPainter.h"

#include <QPainter>
#include <QRect>

#include <span>

bool CListScreenPainter::Paint(WId window, qreal devicePixelRatio, const QRect& dirty,
                               const Rows& rows, CListRowPainter& painter) {
    if (devicePixelRatio != 1) {
        return false;
    }
    // A drawer is tied to one window, so a new window identifier needs a new drawer.
    if (!m_pDrawer || m_pDrawer->Window() != window) {
        m_pDrawer = CXcbRowDrawer::ForWindow(window);
        if (!m_pDrawer) {
            return false;
        }
    }
    // QRect's bottom is inclusive: with rows 16 high, a dirty area from 20 to 40 covers rows 1 and
    // 2. The row height must not be zero.
    for (int row = dirty.top() / rows.rowHeight; row <= dirty.bottom() / rows.rowHeight; ++row) {
        const int index = rows.top + row;
        const bool bSelected = index == rows.selected;
        const QRect rect(0, row * rows.rowHeight, rows.width, rows.rowHeight);
        CHexRowPainter& hexPainter = painter.Hex(bSelected);
        CListRowPainter::RowBytes bytes{};
        const std::optional<std::size_t> nBytes = CListRowPainter::Bytes(rows.lines, index, bytes);
        if (nBytes && hexPainter.Ready()) {
            m_pDrawer->DrawCells(hexPainter, rect,
                                 hexPainter.Place(rows.width, std::span(bytes).first(*nBytes)));
            continue;
        }
        // Any other row is painted as an image of its own and sent whole.
        if (m_rowImage.size() != rect.size()) {
            // The image is kept between rows and calls, and made anew only when the row size
            // changes.
            m_rowImage = QImage(rect.size(), QImage::Format_RGB32);
        }
        QPainter imagePainter(&m_rowImage);
        painter.Paint(imagePainter, QRect(QPoint(0, 0), rect.size()), rows.lines, index, bSelected);
        imagePainter.end();
        m_pDrawer->PutImage(m_rowImage, rect.topLeft());
    }
    m_pDrawer->Flush();
    return true;
}
