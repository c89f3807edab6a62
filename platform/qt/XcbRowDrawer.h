#pragma once

#include "platform/qt/HexRowPainter.h"

#include <QImage>
#include <QWindow>

#include <array>
#include <cstdint>
#include <memory>

class QRect;
class QPoint;
struct xcb_connection_t;

// Draws list rows on an X window with requests the X server carries out. The token cells
// are put into pixmaps on the server once for each look; a row is then a copy of each of
// its tokens' cells and a fill of its margins. A repaint sends a few kilobytes of requests,
// where painting into the window's shared image writes every pixel of every row and waits
// for the server before each paint.
class CXcbRowDrawer {
public:
    // For the window, when the application runs on xcb and the window's pixels are 24-bit
    // RGB laid out as QImage::Format_RGB32's; null otherwise.
    static std::unique_ptr<CXcbRowDrawer> ForWindow(WId window);
    ~CXcbRowDrawer();
    CXcbRowDrawer(const CXcbRowDrawer&) = delete;
    CXcbRowDrawer& operator=(const CXcbRowDrawer&) = delete;

    WId Window() const { return m_window; }

    // Draws the row at rect, in device pixels, from the painter's cells, which must be
    // ready; they go to the server first when they are new.
    void DrawCells(const CHexRowPainter& painter, const QRect& rect,
                   const CHexRowPainter::RowCells& row);
    // Puts an image of 32-bit pixels at a point of the window.
    void PutImage(const QImage& image, const QPoint& at);
    // Sends the requests made so far.
    void Flush();

private:
    CXcbRowDrawer(xcb_connection_t* pConnection, WId window, std::uint8_t nDepth);
    std::uint32_t CellsPixmap(const QImage& cells);
    void Put(std::uint32_t drawable, const QImage& image, const QPoint& at);

    xcb_connection_t* m_pConnection;
    WId m_window;
    std::uint8_t m_nDepth;
    std::uint32_t m_gc = 0;
    // The cells of the two looks a list shows, rows and the selected row, by image.
    struct Cells {
        qint64 key = 0;
        std::uint32_t pixmap = 0;
    };
    std::array<Cells, 2> m_cells;
    std::size_t m_nNextCells = 0;
};
