#pragma once

#include "platform/RowTextPainter.h"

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
// the cells' scanlines and reaches the painter as one image. At 115200 baud every row on
// screen is new at each repaint, and blending each row's 96 glyphs again cost more than
// the rest of the dialog's work together.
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

    // Paints the row at rect, background and the tokens of bytes; false, with nothing
    // painted, when the look cannot be copied (a fractional pixel ratio, a missing glyph).
    bool Paint(QPainter& painter, const QRect& rect, const Look& look,
               std::span<const std::uint8_t> bytes);

private:
    // Draws the 256 token cells for look; false when they cannot be copied.
    bool Prepare(const Look& look);

    // The look the cells were last drawn for, and whether they could be.
    std::optional<Look> m_look;
    bool m_bReady = false;
    CRowTextPainter m_textPainter;
    // The cells, one below the other, each a row high and as wide as the widest token.
    QImage m_cells;
    // Where each token ends, from where it starts, in the painter's pixels.
    std::array<qreal, 256> m_advances{};
    // The row being put together.
    QImage m_row;
};
