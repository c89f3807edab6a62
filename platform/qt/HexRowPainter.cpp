#include "platform/qt/HexRowPainter.h"

#include "platform/rxlist/HexLine.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kTokens = 256;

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
    // A pixel more than the widest token, for a token that ends partway into a pixel.
    const int cellWidth = static_cast<int>(std::ceil(widest)) + 1;
    m_cells = QImage(cellWidth * ratio, kTokens * look.rowHeight * ratio, QImage::Format_RGB32);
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
    const qsizetype cellBytes = m_cells.bytesPerLine() * height;
    const QRgb base = Base();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(row.firstLine + y * row.bytesPerLine);
        const qsizetype cellLine = y * m_cells.bytesPerLine();
        std::fill(line, line + cells.cellsFrom, base);
        // In order, so that each token's cell covers the blank end of the one before.
        for (std::size_t i = 0; i < cells.nPieces; ++i) {
            const RowCells::Piece& piece = cells.pieces[i];
            std::memcpy(line + piece.x, m_cells.constBits() + piece.token * cellBytes + cellLine,
                        static_cast<std::size_t>(piece.width) * sizeof(QRgb));
        }
        std::fill(line + cells.cellsTo, line + width, base);
    }
}
