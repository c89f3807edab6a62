/*
 * Places glyphs one UTF-16 unit at a time by adding up their advances, with no kerning. Advance
 * and Draw both call UseFont first, which ties the glyph cache to the font, and then GlyphOf for
 * each unit; an index of 0 ends the fast path for the whole text.
 */
#include "platform/qt/RowTextPainter.h"

#include "platform/qt/QtText.h"

#include <QGlyphRun>
#include <QPainter>

const CRowTextPainter::Glyph& CRowTextPainter::GlyphOf(char16_t ch) {
    const auto found = m_glyphs.find(ch);
    if (found != m_glyphs.end()) {
        return found->second;
    }
    Glyph glyph;
    // A surrogate is half a character, with no glyph of its own.
    if (m_rawFont.isValid() && (ch < 0xD800 || ch > 0xDFFF)) {
        const QList<quint32> indexes = m_rawFont.glyphIndexesForString(QString(QChar(ch)));
        if (indexes.size() == 1 && indexes[0] != 0) {
            glyph.index = indexes[0];
            glyph.advance = m_rawFont.advancesForGlyphIndexes(indexes).value(0).x();
        }
    }
    // Misses are stored too, as index 0, so they are not looked up again.
    return m_glyphs.emplace(ch, glyph).first->second;
}

void CRowTextPainter::UseFont(const QFont& font) {
    // Glyph indexes mean nothing in another font, so the cache is emptied with the change.
    if (font != m_font || !m_rawFont.isValid()) {
        m_font = font;
        m_rawFont = QRawFont::fromFont(font);
        m_glyphs.clear();
    }
}

std::optional<qreal> CRowTextPainter::Advance(const QFont& font, std::u16string_view text) {
    UseFont(font);
    qreal advance = 0;
    for (const char16_t ch : text) {
        const Glyph& glyph = GlyphOf(ch);
        if (glyph.index == 0) {
            return std::nullopt;
        }
        advance += glyph.advance;
    }
    return advance;
}

void CRowTextPainter::Draw(QPainter& painter, const QFont& font, const QPointF& origin,
                           std::u16string_view text) {
    UseFont(font);
    m_indexes.clear();
    m_positions.clear();
    qreal x = origin.x();
    for (const char16_t ch : text) {
        const Glyph& glyph = GlyphOf(ch);
        // Nothing has been painted yet, so the whole text can still go to drawText from the same
        // origin.
        if (glyph.index == 0) {
            painter.setFont(font);
            painter.drawText(origin, ToQString(text));
            return;
        }
        m_indexes.push_back(glyph.index);
        m_positions.emplace_back(x, origin.y());
        x += glyph.advance;
    }
    if (m_indexes.empty()) {
        return;
    }
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(QList<quint32>(m_indexes.begin(), m_indexes.end()));
    run.setPositions(QList<QPointF>(m_positions.begin(), m_positions.end()));
    // The positions already include origin.
    painter.drawGlyphRun(QPointF(0, 0), run);
}
