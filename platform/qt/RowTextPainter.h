#pragma once

#include <QFont>
#include <QRawFont>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;
class QPointF;

// Draws a list row's single line of text from the glyphs of its characters, each looked
// up once per font, rather than laid out and shaped again on every paint: a row of hex
// tokens is 96 characters of 17 kinds, and at 115200 baud a whole page of new rows is
// painted twenty times a second. Text with a character the font has no glyph for is drawn
// the ordinary way, so that Qt's font fallback still shows it.
class CRowTextPainter {
public:
    // Draws text with its baseline's start at origin, in the painter's pen.
    void Draw(QPainter& painter, const QFont& font, const QPointF& origin,
              std::u16string_view text);
    // How far Draw moves along the baseline for text; nothing when the font lacks a glyph
    // for one of its characters.
    std::optional<qreal> Advance(const QFont& font, std::u16string_view text);

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
    };
    void UseFont(const QFont& font);
    // The glyph of a character, looked up on first use; index 0 when the font has none.
    const Glyph& GlyphOf(char16_t ch);

    QFont m_font;
    QRawFont m_rawFont;
    std::unordered_map<char16_t, Glyph> m_glyphs;
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
};
