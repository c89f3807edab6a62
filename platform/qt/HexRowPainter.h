#pragma once

#include "platform/qt/RowTextPainter.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class QPainter;
class QRect;

// Paints a list row of "%02X " tokens by copying pixels. Each of the 256 tokens is drawn
// once per font and colours into a strip of token cells; a row is then put together from
// the cells' scanlines, straight into the painter's image where nothing but a move lies
// between them, else into an image of its own that the painter draws. At 115200 baud
// every row on screen is new at each repaint, and blending each row's 96 glyphs again
// cost more than the rest of the dialog's work together.
class CHexRowPainter {
public:
    // How rows look: what the cells are drawn with. Rows are rowHeight high with their
    // baseline at baseline, and their text starts margin pixels from the left.
    struct Look {
        QFont font;
        QColor text;
        QColor base;
        int rowHeight = 0;
        int baseline = 0;
        int margin = 0;
        // Device pixels to a pixel of the painter's; rows are copied only where it is whole.
        qreal devicePixelRatio = 1;

        bool operator==(const Look&) const = default;
    };

    // Takes look for the rows painted next, drawing its cells when it is not the look of
    // the last call; false when its rows cannot be copied (a fractional pixel ratio, a
    // missing glyph). A paint sets its look once, and so compares looks once, not for
    // each row.
    bool SetLook(const Look& look);

    // Paints the row at rect, background and the tokens of bytes, in the look last set;
    // false, with nothing painted, when that look's rows cannot be copied.
    bool Paint(QPainter& painter, const QRect& rect, std::span<const std::uint8_t> bytes);

    // Where a row's pixels are written: its first scanline, and the bytes from one to the
    // next.
    struct RowPixels {
        uchar* firstLine;
        qsizetype bytesPerLine;
    };

    // A row, width device pixels wide, as cells: each token's cell copied in order to x,
    // as much of it as fits, so that each covers the blank end of the one before; the
    // margin before cellsFrom and the rest from cellsTo are background.
    struct RowCells {
        struct Piece {
            std::uint8_t token;
            int x;
            int width;
        };
        std::array<Piece, 256> pieces{};
        std::size_t nPieces = 0;
        int cellsFrom = 0;
        int cellsTo = 0;
    };
    // Whether the look last set has its cells.
    bool Ready() const { return m_bReady; }
    // The cells of the row of bytes in the look last set, which must be ready.
    RowCells Place(int width, std::span<const std::uint8_t> bytes) const;
    // The cells of the look last set, one below the other in token order, each
    // CellHeight() device pixels high; null until a look is ready.
    const QImage& Cells() const { return m_cells; }
    int CellHeight() const;
    // The background of the look last set.
    QRgb Base() const { return m_look ? m_look->base.rgb() : 0; }

private:
    // Writes the row of bytes' tokens, width device pixels wide, at row.
    void Compose(const RowPixels& row, int width, std::span<const std::uint8_t> bytes);

    // The look the cells were last drawn for, and whether they could be.
    std::optional<Look> m_look;
    bool m_bReady = false;
    CRowTextPainter m_textPainter;
    // The cells, one below the other, each a row high and as wide as the widest token.
    QImage m_cells;
    // Where each token ends, from where it starts, in the painter's pixels.
    std::array<qreal, 256> m_advances{};
    // The row being put together, when it cannot be put straight into the painter's image.
    QImage m_row;
};
