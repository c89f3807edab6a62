#include "platform/qt/ListRowPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <span>

namespace {
// Between the list's left edge and a row's text.
constexpr int kTextMargin = 2;
} // namespace

void CListRowPainter::SetLooks(const QFont& font, const QPalette& palette, int rowHeight,
                               qreal devicePixelRatio) {
    m_font = font;
    m_palette = palette;
    const QFontMetrics metrics(font);
    // Vertically centred: the row is as high as the font's line.
    const int baseline = (rowHeight - metrics.height()) / 2 + metrics.ascent();
    // The selected row has cells of its own colours.
    const auto lookIn = [&](QPalette::ColorRole text, QPalette::ColorRole base) {
        CHexRowPainter::Look look;
        look.font = font;
        look.text = palette.color(text);
        look.base = palette.color(base);
        look.rowHeight = rowHeight;
        look.baseline = baseline;
        look.margin = kTextMargin;
        look.devicePixelRatio = devicePixelRatio;
        return look;
    };
    m_hex.SetLook(lookIn(QPalette::Text, QPalette::Base));
    m_selectedHex.SetLook(lookIn(QPalette::HighlightedText, QPalette::Highlight));
}

std::optional<std::size_t> CListRowPainter::Bytes(const CLineStore& lines, int index,
                                                  RowBytes& bytes) {
    // Rows past the end are empty lines.
    return index < static_cast<int>(lines.Count())
               ? lines.Bytes(static_cast<std::size_t>(index), bytes)
               : 0;
}

void CListRowPainter::Paint(QPainter& painter, const QRect& rect, const CLineStore& lines,
                            int index, bool bSelected) {
    RowBytes bytes{};
    const std::optional<std::size_t> nBytes = Bytes(lines, index, bytes);
    if (nBytes && Hex(bSelected).Paint(painter, rect, std::span(bytes).first(*nBytes))) {
        return;
    }
    const std::u16string text = index < static_cast<int>(lines.Count())
                                    ? lines.Text(static_cast<std::size_t>(index))
                                    : std::u16string();
    const QFontMetrics metrics(m_font);
    const int baseline = (rect.height() - metrics.height()) / 2 + metrics.ascent();
    // Each row fills its own background: one fill the height of the list would be
    // shared among Qt's painting threads, and waking them costs more than the fill.
    painter.fillRect(rect, m_palette.color(bSelected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(m_palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    m_text.Draw(painter, m_font, QPointF(kTextMargin, rect.top() + baseline), text);
}
