/*
 * Draws rows and images into an X window by queuing requests on Qt's own xcb connection. ForWindow
 * makes a drawer only when QImage's pixels can be sent to the window unconverted. DrawCells gets a
 * server pixmap from CellsPixmap, which uploads new cells through Put, and then fills the margins
 * and copies the cells; PutImage uses Put on the window itself. They share one graphics context,
 * and their requests may wait in the client's buffer until Flush.
 */
#include "platform/qt/XcbRowDrawer.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Frees a reply of libxcb's.
struct ReplyFree {
    // libxcb allocates replies with malloc and leaves them to the caller, so delete would not do.
    void operator()(void* pReply) const { std::free(pReply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, ReplyFree>;

// The visual of the window, found among the screens' depths.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* pSetup, xcb_visualid_t visual) {
    // The result points into the connection's setup data, which is not copied, and is good as long
    // as the connection is.
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(pSetup); screen.rem != 0;
         xcb_screen_next(&screen)) {
        for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data);
             depth.rem != 0; xcb_depth_next(&depth)) {
            for (xcb_visualtype_iterator_t type = xcb_depth_visuals_iterator(depth.data);
                 type.rem != 0; xcb_visualtype_next(&type)) {
                if (type.data->visual_id == visual) {
                    return type.data;
                }
            }
        }
    }
    return nullptr;
}

// Whether images of the depth travel as 32 bits a pixel, padded to 32 bits a scanline.
bool HasRgb32Layout(const xcb_setup_t* pSetup, std::uint8_t nDepth) {
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(pSetup); format.rem != 0;
         xcb_format_next(&format)) {
        // The first format of this depth decides; a depth not listed counts as no match.
        if (format.data->depth == nDepth) {
            return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
        }
    }
    return false;
}

// The length of a PutImage request before its pixels.
constexpr std::size_t kPutImageHeader = 24;

} // namespace

std::unique_ptr<CXcbRowDrawer> CXcbRowDrawer::ForWindow(WId window) {
    // Null under another platform plugin, such as Wayland's. The connection stays Qt's and is
    // never closed here.
    auto* pX11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                    : nullptr;
    xcb_connection_t* pConnection = pX11 != nullptr ? pX11->connection() : nullptr;
    if (pConnection == nullptr || window == 0) {
        return nullptr;
    }
    const auto xcbWindow = static_cast<xcb_window_t>(window);
    // Each reply waits for the server, once for each drawer made. An error, such as a window
    // already gone, gives a null reply.
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, xcbWindow), nullptr));
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        pConnection, xcb_get_window_attributes(pConnection, xcbWindow), nullptr));
    if (!geometry || !attributes) {
        return nullptr;
    }
    const xcb_setup_t* pSetup = xcb_get_setup(pConnection);
    const xcb_visualtype_t* pVisual = FindVisual(pSetup, attributes->visual);
    // QRgb's bytes in memory, lowest first: blue, green, red, unused.
    const bool bRgb32 =
        geometry->depth == 24 && pVisual != nullptr &&
        pVisual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && pVisual->red_mask == 0xff0000 &&
        pVisual->green_mask == 0x00ff00 && pVisual->blue_mask == 0x0000ff &&
        pSetup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
        QSysInfo::ByteOrder == QSysInfo::LittleEndian && HasRgb32Layout(pSetup, geometry->depth);
    // Put sends the image's memory as it is, so another mask or byte order would show wrong
    // colours.
    if (!bRgb32) {
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<CXcbRowDrawer>(new CXcbRowDrawer(pConnection, window, geometry->depth));
}

CXcbRowDrawer::CXcbRowDrawer(xcb_connection_t* pConnection, WId window, std::uint8_t nDepth)
    : m_pConnection(pConnection), m_window(window), m_nDepth(nDepth) {
    m_gc = xcb_generate_id(m_pConnection);
    // A copy from a pixmap never lacks pixels; without this every copy would answer with
    // an event.
    const std::uint32_t nNoExposures = 0;
    xcb_create_gc(m_pConnection, m_gc, static_cast<xcb_window_t>(m_window),
                  XCB_GC_GRAPHICS_EXPOSURES, &nNoExposures);
}

CXcbRowDrawer::~CXcbRowDrawer() {
    for (const Cells& cells : m_cells) {
        if (cells.pixmap != 0) {
            xcb_free_pixmap(m_pConnection, cells.pixmap);
        }
    }
    xcb_free_gc(m_pConnection, m_gc);
    // No Flush of this object can follow, so the frees are sent now.
    xcb_flush(m_pConnection);
}

std::uint32_t CXcbRowDrawer::CellsPixmap(const QImage& cells) {
    for (const Cells& known : m_cells) {
        // cacheKey changes when the image's pixels do, so repainted cells miss here and are
        // uploaded again.
        if (known.pixmap != 0 && known.key == cells.cacheKey()) {
            return known.pixmap;
        }
    }
    // A new look replaces the older of the two.
    Cells& slot = m_cells[m_nNextCells];
    // The age of the upload counts, not the last use: after looks A and B, a third one takes A's
    // slot even if A was drawn last.
    m_nNextCells = (m_nNextCells + 1) % m_cells.size();
    if (slot.pixmap != 0) {
        // The server takes requests in order, so copies already queued from this pixmap come
        // before its end.
        xcb_free_pixmap(m_pConnection, slot.pixmap);
    }
    slot.key = cells.cacheKey();
    slot.pixmap = xcb_generate_id(m_pConnection);
    xcb_create_pixmap(m_pConnection, m_nDepth, slot.pixmap, static_cast<xcb_window_t>(m_window),
                      static_cast<std::uint16_t>(cells.width()),
                      static_cast<std::uint16_t>(cells.height()));
    Put(slot.pixmap, cells, QPoint(0, 0));
    return slot.pixmap;
}

void CXcbRowDrawer::DrawCells(const CHexRowPainter& painter, const QRect& rect,
                              const CHexRowPainter::RowCells& row) {
    const xcb_pixmap_t pixmap = CellsPixmap(painter.Cells());
    const auto window = static_cast<xcb_window_t>(m_window);
    // Clears the top byte, which is no part of a 24-bit colour: 0xFF102030 becomes 0x102030.
    const std::uint32_t nBase = painter.Base() & 0xffffff;
    xcb_change_gc(m_pConnection, m_gc, XCB_GC_FOREGROUND, &nBase);
    const auto height = static_cast<std::uint16_t>(rect.height());
    std::array<xcb_rectangle_t, 2> margins{};
    std::uint32_t nMargins = 0;
    // cellsFrom and cellsTo count from the row's left edge. For a rect at x 10, 300 wide, with
    // cells from 4 to 292, the margins are 4 wide at 10 and 8 wide at 302.
    if (row.cellsFrom > 0) {
        margins[nMargins++] = {static_cast<std::int16_t>(rect.x()),
                               static_cast<std::int16_t>(rect.y()),
                               static_cast<std::uint16_t>(row.cellsFrom), height};
    }
    if (row.cellsTo < rect.width()) {
        margins[nMargins++] = {static_cast<std::int16_t>(rect.x() + row.cellsTo),
                               static_cast<std::int16_t>(rect.y()),
                               static_cast<std::uint16_t>(rect.width() - row.cellsTo), height};
    }
    if (nMargins > 0) {
        xcb_poly_fill_rectangle(m_pConnection, window, m_gc, nMargins, margins.data());
    }
    const int nCellHeight = painter.CellHeight();
    // In order, so that each token's cell covers the blank end of the one before.
    for (std::size_t i = 0; i < row.nPieces; ++i) {
        const CHexRowPainter::RowCells::Piece& piece = row.pieces[i];
        // The cells stand one below another in the pixmap, so token 3 with cells 18 high is copied
        // from y 54. The copy is as high as the row; a row higher than a cell would take in the
        // top of the next token's.
        xcb_copy_area(m_pConnection, pixmap, window, m_gc, 0,
                      static_cast<std::int16_t>(piece.token * nCellHeight),
                      static_cast<std::int16_t>(rect.x() + piece.x),
                      static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(piece.width),
                      height);
    }
}

void CXcbRowDrawer::PutImage(const QImage& image, const QPoint& at) {
    // Nothing is kept on the server here: each call sends the pixels again.
    Put(static_cast<xcb_window_t>(m_window), image, at);
}

void CXcbRowDrawer::Put(std::uint32_t drawable, const QImage& image, const QPoint& at) {
    // A request carries at most the server's maximum length, so a tall image goes in bands.
    const std::size_t nMaxBytes =
        static_cast<std::size_t>(xcb_get_maximum_request_length(m_pConnection)) * 4;
    const auto nStride = static_cast<std::size_t>(image.bytesPerLine());
    // The server's maximum is in units of 4 bytes, hence the factor above. With 262140 bytes and a
    // stride of 4096, a band has (262140 - 24) / 4096 = 63 rows. The inner max avoids a division
    // by zero, the outer one keeps the loop moving.
    const int nBandRows = static_cast<int>(std::max<std::size_t>(
        1, (nMaxBytes - kPutImageHeader) / std::max<std::size_t>(1, nStride)));
    // In bands of 63 rows, an image of 150 goes as 63, 63 and 24; an empty one sends nothing.
    for (int y = 0; y < image.height(); y += nBandRows) {
        const int nRows = std::min(nBandRows, image.height() - y);
        xcb_put_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc,
                      static_cast<std::uint16_t>(image.width()), static_cast<std::uint16_t>(nRows),
                      static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y() + y), 0,
                      m_nDepth,
                      static_cast<std::uint32_t>(nStride * static_cast<std::size_t>(nRows)),
                      image.constScanLine(y));
    }
}

void CXcbRowDrawer::Flush() {
    // Returns once the requests are written out, without waiting for the server to draw.
    xcb_flush(m_pConnection);
}
