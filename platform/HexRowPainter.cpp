/*
 * Puts a row together from a cached strip of token cells. Each paint has the strip checked against
 * the look and redrawn if that changed, works out where the tokens land, copies their cells line
 * by line into a reused image and hands that to the painter. Strip and row share pixel format,
 * pixel ratio and row height, which is what lets raw bytes be copied between them. The byte's
 * value is the index into both the strip and the advances.
 */
#include "platform/HexRowPainter.h"

#include "platform/HexLine.h"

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

} // namespace

bool CHexRowPainter::Prepare(const Look& look) {
    // A look that failed is remembered as well, so asking again with it returns false without
    // measuring the font again.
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
    // With rows 16 high at ratio 2 and a widest token of 21.3, the strip is 46 device pixels wide
    // and 8192 high, and the cell of 0x10 begins at scanline 512.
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

bool CHexRowPainter::Paint(QPainter& painter, const QRect& rect, const Look& look,
                           std::span<const std::uint8_t> bytes) {
    if (!Prepare(look)) {
        return false;
    }
    const int ratio = static_cast<int>(look.devicePixelRatio);
    const int width = rect.width() * ratio;
    const int height = look.rowHeight * ratio;
    if (m_row.width() != width || m_row.height() != height) {
        m_row = QImage(width, height, QImage::Format_RGB32);
        m_row.setDevicePixelRatio(ratio);
    }
    // Clears the previous row's pixels, which would otherwise show in the margin and after the
    // last token.
    m_row.fill(look.base);

    // Where each token shown starts in the row, and how much of its cell fits.
    struct Piece {
        const uchar* cell;
        int x;
        int width;
    };
    std::array<Piece, kTokens> pieces{};
    std::size_t nPieces = 0;
    const qsizetype cellBytes = m_cells.bytesPerLine() * height;
    qreal x = look.margin;
    for (const std::uint8_t byte : bytes) {
        // Rounds the running sum, not each advance, so errors do not add up: with margin 3,
        // advance 20.4 and ratio 1 the starts are 3, 23, 44 and 64.
        const int start = static_cast<int>(std::lround(x * ratio));
        if (start >= width || nPieces == pieces.size()) {
            break;
        }
        pieces[nPieces++] = {m_cells.constBits() + byte * cellBytes, start,
                             std::min(m_cells.width(), width - start)};
        x += m_advances[byte];
    }
    constexpr int kPixelBytes = 4;
    for (int y = 0; y < height; ++y) {
        uchar* line = m_row.scanLine(y);
        const qsizetype cellLine = y * m_cells.bytesPerLine();
        // In order, so that each token's cell covers the blank end of the one before.
        for (std::size_t i = 0; i < nPieces; ++i) {
            std::memcpy(line + pieces[i].x * kPixelBytes, pieces[i].cell + cellLine,
                        static_cast<std::size_t>(pieces[i].width) * kPixelBytes);
        }
    }
    painter.drawImage(rect.topLeft(), m_row);
    return true;
}
