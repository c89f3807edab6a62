#pragma once

#include "platform/qt/HexRowPainter.h"
#include "platform/qt/RowTextPainter.h"
#include "rxlines/LineStore.h"

#include <QFont>
#include <QPalette>

#include <array>
#include <cstdint>
#include <optional>

class QPainter;
class QRect;

// Paints a list's rows through a painter: hex rows from their cells (CHexRowPainter), in
// the selected row's colours or the others', any other row as text.
class CListRowPainter {
public:
    using RowBytes = std::array<std::uint8_t, CLineStore::kPackedBytes>;

    // The looks of rows and of the selected row for a paint: the list's font and palette,
    // its rows' height and its viewport's pixel ratio.
    void SetLooks(const QFont& font, const QPalette& palette, int rowHeight,
                  qreal devicePixelRatio);
    // Paints the row of index at rect, in the looks last set.
    void Paint(QPainter& painter, const QRect& rect, const CLineStore& lines, int index,
               bool bSelected);
    // What paints the cells of hex rows, selected or not.
    CHexRowPainter& Hex(bool bSelected) { return bSelected ? m_selectedHex : m_hex; }

    // The bytes of a hex row; none for any other line, zero for a row past the end.
    static std::optional<std::size_t> Bytes(const CLineStore& lines, int index, RowBytes& bytes);

private:
    QFont m_font;
    QPalette m_palette;
    CHexRowPainter m_hex;
    CHexRowPainter m_selectedHex;
    CRowTextPainter m_text;
};
