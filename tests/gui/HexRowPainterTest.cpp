#include "platform/qt/HexRowPainter.h"
#include "platform/qt/RowTextPainter.h"
#include "rxlines/HexLine.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A row put together from token cells shows what the row's text drawn as a whole shows.
namespace {

// A font whose glyphs advance by whole pixels, so that the text drawn as a whole puts each
// token where a cell goes, and the two can be compared pixel for pixel.
QFont WholePixelFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

struct RowCase {
    const char* name;
    std::size_t nBytes;
    int width;
    qreal ratio;
    QColor text;
    QColor base;
    // Where the row lies in an image larger than it, and what the painter may paint.
    QPoint offset = {};
    QRect clip = {};
};

void PrintTo(const RowCase& row, std::ostream* os) {
    *os << row.name;
}

constexpr int kRowHeight = 15;
constexpr int kBaseline = 12;
constexpr int kMargin = 2;

// Magenta, to show any pixel the row leaves unpainted or paints outside its place.
QImage Blank(const RowCase& row) {
    const QSize size(row.width + 2 * row.offset.x(), kRowHeight + 2 * row.offset.y());
    QImage image(size * row.ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(row.ratio);
    image.fill(Qt::magenta);
    return image;
}

void PlaceRow(QPainter& painter, const RowCase& row) {
    painter.translate(row.offset);
    if (!row.clip.isEmpty()) {
        painter.setClipRect(row.clip);
    }
}

std::vector<std::uint8_t> BytesOf(std::size_t n) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < n; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    return bytes;
}

class HexRowPainterTest : public testing::TestWithParam<RowCase> {};

TEST_P(HexRowPainterTest, ShowsWhatTheTextDrawnWholeShows) {
    const RowCase& row = GetParam();
    const QFont font = WholePixelFont();
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(raw.glyphIndexesForString("0 "));
    ASSERT_EQ(advances.size(), 2);
    ASSERT_EQ(advances[0].x(), std::round(advances[0].x()))
        << "the font's digits must advance by whole pixels";
    ASSERT_EQ(advances[1].x(), std::round(advances[1].x()));

    const std::vector<std::uint8_t> bytes = BytesOf(row.nBytes);
    std::u16string text;
    for (const std::uint8_t byte : bytes) {
        AppendHexToken(text, byte);
    }
    const QRect rect(0, 0, row.width, kRowHeight);
    QImage expected = Blank(row);
    {
        QPainter painter(&expected);
        PlaceRow(painter, row);
        painter.fillRect(rect, row.base);
        painter.setPen(row.text);
        CRowTextPainter().Draw(painter, font, QPointF(kMargin, kBaseline), text);
    }
    QImage painted = Blank(row);
    {
        QPainter painter(&painted);
        PlaceRow(painter, row);
        CHexRowPainter hexPainter;
        const CHexRowPainter::Look look{font,      row.text, row.base, kRowHeight,
                                        kBaseline, kMargin,  row.ratio};
        ASSERT_TRUE(hexPainter.SetLook(look));
        ASSERT_TRUE(hexPainter.Paint(painter, rect, bytes));
    }
    EXPECT_EQ(painted, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HexRowPainterTest,
    testing::Values(RowCase{"WholeLine", 32, 800, 1, Qt::black, Qt::white},
                    RowCase{"LineBeingFilled", 5, 800, 1, Qt::black, Qt::white},
                    RowCase{"EmptyLine", 0, 800, 1, Qt::black, Qt::white},
                    RowCase{"NarrowerThanTheLine", 32, 203, 1, Qt::black, Qt::white},
                    RowCase{"OtherColours", 32, 800, 1, Qt::yellow, Qt::darkBlue},
                    RowCase{"TwoDevicePixelsAPixel", 32, 800, 2, Qt::black, Qt::white},
                    // Painted where the painter's origin was moved to, as a widget is in
                    // its window, and only where it may paint.
                    RowCase{"MovedOrigin", 32, 800, 1, Qt::black, Qt::white, {30, 20}},
                    // Partly outside the image it is painted on, which the painter clips.
                    RowCase{"PartlyOutsideTheImage", 32, 800, 1, Qt::black, Qt::white, {-30, -3}},
                    RowCase{
                        "Clipped", 32, 800, 1, Qt::black, Qt::white, {30, 20}, {95, 3, 200, 9}}),
    [](const testing::TestParamInfo<RowCase>& row) { return row.param.name; });

TEST(HexRowPainterTest, AFractionalPixelRatioIsLeftToTheTextPainter) {
    QImage image(150, 30, QImage::Format_RGB32);
    image.setDevicePixelRatio(1.5);
    image.fill(Qt::magenta);
    const QImage before = image;
    QPainter painter(&image);
    CHexRowPainter hexPainter;
    const CHexRowPainter::Look look{WholePixelFont(), Qt::black, Qt::white, kRowHeight,
                                    kBaseline,        kMargin,   1.5};
    EXPECT_FALSE(hexPainter.SetLook(look));
    EXPECT_FALSE(hexPainter.Paint(painter, QRect(0, 0, 100, kRowHeight), BytesOf(4)));
    painter.end();
    EXPECT_EQ(image, before);
}

} // namespace
