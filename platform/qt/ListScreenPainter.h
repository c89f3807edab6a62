#pragma once

#include "platform/qt/XcbRowDrawer.h"

#include <QImage>
#include <QWidget>

#include <memory>

class CLineStore;
class CListRowPainter;
class QRect;

// Paints a list's rows on its viewport's X window, with X requests (CXcbRowDrawer): hex
// rows from the cells the server holds, any other row as an image of its own sent whole.
class CListScreenPainter {
public:
    // The rows a paint shows: the first, the selected one, and a row's size.
    struct Rows {
        const CLineStore& lines;
        int top;
        int selected;
        int rowHeight;
        int width;
    };

    // Draws the rows in dirty on window; false when it cannot (a screen that scales, a
    // server whose pixels are not the cells').
    bool Paint(WId window, qreal devicePixelRatio, const QRect& dirty, const Rows& rows,
               CListRowPainter& painter);
    // The rows go through the window's image from now on.
    void Reset() { m_pDrawer.reset(); }

private:
    std::unique_ptr<CXcbRowDrawer> m_pDrawer;
    QImage m_rowImage;
};
