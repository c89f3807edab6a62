#include "platform/qt/HexRowPainter.h"

#include "rxlines/HexLine.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kTokens = 256;

// A cell's scanline is a whole number of these pixels, 16 bytes: a piece as wide as its cell
// is then copied in fixed moves that the compiler keeps inline. A call to memcpy for each
// piece of each scanline made a list's worth of rows take a third longer to paint.
constexpr int kChunkPixels = 4;

// Copies nChunks chunks of kChunkPixels pixels from source to target.
void CopyChunks(QRgb* target, const QRgb* source, int nChunks) {
    for (int i = 0; i < nChunks; ++i) {
        std::memcpy(target + i * kChunkPixels, source + i * kChunkPixels,
                    kChunkPixels * sizeof(QRgb));
    }
}

std::u16string TokenText(int token) {
    std::u16string text;
    AppendHexToken(text, static_cast<std::uint8_t>(token));
    return text;
}

// The pixels of the painter's image where the row at rect lands, when the row can be
// written there as QPainter::drawImage would write it: an image of 32-bit pixels, nothing
// but a translation and the device pixel ratio between the painter and the image, no clip
// of the painter's own, and a system clip, the region being repainted, that holds the
// whole row. Copying a row into the window's image this way spares a copy of every pixel.
std::optional<CHexRowPainter::RowPixels> PixelsUnder(QPainter& painter, const QRect& rect,
                                                     int ratio) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || painter.hasClipping() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return std::nullopt;
    }
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied) {
        return std::nullopt;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio ||
        transform.m22() != ratio) {
        return std::nullopt;
    }
    const QRectF mapped = transform.mapRect(QRectF(rect));
    const QRect target = mapped.toRect();
    if (QRectF(target) != mapped || !image->rect().contains(target)) {
        return std::nullopt;
    }
    const QRegion clip = engine->systemClip();
    if (!clip.isEmpty() && std::none_of(clip.begin(), clip.end(),
                                        [&](const QRect& part) { return part.contains(target); })) {
        return std::nullopt;
    }
    // The image is the painter's, which writes through it: constScanLine leaves it as it
    // is, where scanLine could copy it away from the painter.
    uchar* first = const_cast<uchar*>(image->constScanLine(target.top())) +
                   static_cast<qsizetype>(target.left()) * static_cast<qsizetype>(sizeof(QRgb));
    return CHexRowPainter::RowPixels{first, image->bytesPerLine()};
}

} // namespace

bool CHexRowPainter::SetLook(const Look& look) {
    if (m_look == look) {
        return m_bReady;
    }
    m_look = look;
    m_bReady = false;
    const int ratio = static_cast<int>(look.devicePixelRatio);
    if (ratio < 1 || ratio != look.devicePixelRatio || look.rowHeight <= 0) {
        return false;
    }
    qreal widest = 0;
    for (int token = 0; token < kTokens; ++token) {
        const std::optional<qreal> advance = m_textPainter.Advance(look.font, TokenText(token));
        if (!advance) {
            return false;
        }
        m_advances[static_cast<std::size_t>(token)] = *advance;
        widest = std::max(widest, *advance);
    }
    // A pixel more than the widest token, for a token that ends partway into a pixel, and
    // background up to a whole chunk: each cell covers the blank end of the one before, so
    // a wider cell paints the same row.
    const int minWidth = (static_cast<int>(std::ceil(widest)) + 1) * ratio;
    const int cellWidth = (minWidth + kChunkPixels - 1) / kChunkPixels * kChunkPixels;
    m_cells = QImage(cellWidth, kTokens * look.rowHeight * ratio, QImage::Format_RGB32);
    m_cells.setDevicePixelRatio(ratio);
    m_cells.fill(look.base);
    QPainter painter(&m_cells);
    painter.setPen(look.text);
    for (int token = 0; token < kTokens; ++token) {
        m_textPainter.Draw(painter, look.font, QPointF(0, token * look.rowHeight + look.baseline),
                           TokenText(token));
    }
    m_bReady = true;
    return true;
}

bool CHexRowPainter::Paint(QPainter& painter, const QRect& rect,
                           std::span<const std::uint8_t> bytes) {
    if (!m_bReady) {
        return false;
    }
    const int ratio = static_cast<int>(m_look->devicePixelRatio);
    const int width = rect.width() * ratio;
    const int height = m_look->rowHeight * ratio;
    if (const std::optional<RowPixels> target = PixelsUnder(painter, rect, ratio)) {
        Compose(*target, width, bytes);
        return true;
    }
    if (m_row.width() != width || m_row.height() != height) {
        m_row = QImage(width, height, QImage::Format_RGB32);
        m_row.setDevicePixelRatio(ratio);
    }
    Compose({m_row.bits(), m_row.bytesPerLine()}, width, bytes);
    painter.drawImage(rect.topLeft(), m_row);
    return true;
}

int CHexRowPainter::CellHeight() const {
    return m_look ? m_look->rowHeight * static_cast<int>(m_look->devicePixelRatio) : 0;
}

CHexRowPainter::RowCells CHexRowPainter::Place(int width,
                                               std::span<const std::uint8_t> bytes) const {
    const Look& look = *m_look;
    const int ratio = static_cast<int>(look.devicePixelRatio);
    RowCells row;
    qreal x = look.margin;
    for (const std::uint8_t byte : bytes) {
        const int start = static_cast<int>(std::lround(x * ratio));
        if (start >= width || row.nPieces == row.pieces.size()) {
            break;
        }
        row.pieces[row.nPieces++] = {byte, start, std::min(m_cells.width(), width - start)};
        x += m_advances[byte];
    }
    const RowCells::Piece* last = row.nPieces > 0 ? &row.pieces[row.nPieces - 1] : nullptr;
    row.cellsFrom = last != nullptr ? row.pieces[0].x : width;
    row.cellsTo = last != nullptr ? last->x + last->width : width;
    return row;
}

void CHexRowPainter::Compose(const RowPixels& row, int width, std::span<const std::uint8_t> bytes) {
    const int height = CellHeight();
    const RowCells cells = Place(width, bytes);
    const int cellWidth = m_cells.width();
    const qsizetype cellPixels = static_cast<qsizetype>(cellWidth) * height;
    const auto* cellsBits = reinterpret_cast<const QRgb*>(m_cells.constBits());
    const QRgb base = Base();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(row.firstLine + y * row.bytesPerLine);
        const QRgb* cellLine = cellsBits + static_cast<qsizetype>(y) * cellWidth;
        std::fill(line, line + cells.cellsFrom, base);
        // In order, so that each token's cell covers the blank end of the one before.
        for (std::size_t i = 0; i < cells.nPieces; ++i) {
            const RowCells::Piece& piece = cells.pieces[i];
            const QRgb* cell = cellLine + piece.token * cellPixels;
            if (piece.width == cellWidth) {
                CopyChunks(line + piece.x, cell, cellWidth / kChunkPixels);
            } else {
                std::memcpy(line + piece.x, cell,
                            static_cast<std::size_t>(piece.width) * sizeof(QRgb));
            }
        }
        std::fill(line + cells.cellsTo, line + width, base);
    }
}
