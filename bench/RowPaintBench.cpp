// The RX list's paint at 115200 baud: every row on screen is new at each refresh, so a
// refresh paints a list's worth of full rows into the window's image. Painted here into an
// image of the window's format, in the application's font, as the list paints them.
#include "platform/qt/HexRowPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kRows = 25;
constexpr int kWidth = 870;

void BM_PaintFullRows(benchmark::State& state) {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const int rowHeight = metrics.height();
    QImage image(kWidth, kRows * rowHeight, QImage::Format_ARGB32_Premultiplied);
    CHexRowPainter painter;
    if (!painter.SetLook({font, Qt::blue, Qt::white, rowHeight, metrics.ascent(), 2, 1})) {
        state.SkipWithError("the font's tokens cannot be copied as cells");
        return;
    }
    std::array<std::uint8_t, 32> bytes{};
    std::uint32_t seed = 1;
    for (auto _ : state) {
        QPainter imagePainter(&image);
        for (int row = 0; row < kRows; ++row) {
            for (std::uint8_t& byte : bytes) {
                seed = seed * 1103515245U + 12345U;
                byte = static_cast<std::uint8_t>(seed >> 24);
            }
            painter.Paint(imagePainter, QRect(0, row * rowHeight, kWidth, rowHeight), bytes);
        }
    }
    benchmark::DoNotOptimize(image.constBits());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PaintFullRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // No window is shown: the offscreen platform unless the caller names another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
