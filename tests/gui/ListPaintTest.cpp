#include "platform/qt/ListBoxWidget.h"
#include "rxlines/HexLine.h"
#include "tests/gui/GuiTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// The list paints only the rows that changed and moves the pixels of a scroll; what shows
// must be what a list of the same lines painted whole shows.
namespace {

// The window's pixels as the platform holds them: on the offscreen platform, its backing
// store, with every partial paint and scroll in it.
QImage OnScreen(QWidget& widget) {
    return QGuiApplication::primaryScreen()->grabWindow(widget.winId()).toImage();
}

// The lines of a stream of bytes as the RX list holds them: completed lines of 32 tokens
// and the line being filled.
std::vector<std::u16string> LinesOf(std::size_t nBytes) {
    std::vector<std::u16string> lines{u""};
    for (std::size_t i = 0; i < nBytes; ++i) {
        AppendHexToken(lines.back(), static_cast<std::uint8_t>(i * 7));
        if (lines.back().size() == 96) {
            lines.emplace_back();
        }
    }
    return lines;
}

void ShowLike(CListBoxWidget& list) {
    list.resize(420, 180);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
}

// Runs events past the list's repaint interval, so that what changed is painted.
void LetItPaint() {
    PumpUntil([] { return false; }, 50ms);
}

struct PaintCase {
    const char* name;
    // Bytes each step adds, and steps, with a repaint after each.
    std::size_t nBytesPerStep;
    int nSteps;
};

void PrintTo(const PaintCase& paint, std::ostream* os) {
    *os << paint.name;
}

class ListPaintTest : public testing::TestWithParam<PaintCase> {};

TEST_P(ListPaintTest, WhatChangedAndScrolledShowsAsTheWholeListPainted) {
    const PaintCase& c = GetParam();
    CListBoxWidget live;
    ShowLike(live);
    live.AddString(u"");
    std::size_t nBytes = 0;
    for (int step = 0; step < c.nSteps; ++step) {
        // As the RX list takes a report: the line being filled goes and comes back longer,
        // completed lines before it, and the last written line is selected.
        const std::vector<std::u16string> before = LinesOf(nBytes);
        nBytes += c.nBytesPerStep;
        const std::vector<std::u16string> after = LinesOf(nBytes);
        live.DeleteString(live.Count() - 1);
        for (std::size_t i = before.size() - 1; i < after.size(); ++i) {
            live.AddString(after[i]);
        }
        live.SetCurSel(after.back().empty() ? live.Count() - 2 : live.Count() - 1);
        LetItPaint();
    }

    CListBoxWidget whole;
    ShowLike(whole);
    for (const std::u16string& line : LinesOf(nBytes)) {
        whole.AddString(line);
    }
    whole.SetCurSel(live.CurSel());
    LetItPaint();
    whole.verticalScrollBar()->setValue(live.TopIndex());
    LetItPaint();
    ASSERT_EQ(whole.TopIndex(), live.TopIndex());

    const QImage shown = OnScreen(live);
    const QImage expected = OnScreen(whole);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == expected) << "top row " << live.TopIndex() << " of " << live.Count();
    if (shown != expected) {
        shown.save(QString::fromStdString(TestOutputDir() + "/list-live.png"));
        expected.save(QString::fromStdString(TestOutputDir() + "/list-whole.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ListPaintTest,
    testing::Values(
        // A few bytes at a time: the last line repainted in place, a row's scroll at a time.
        PaintCase{"BytesAtATime", 12, 40},
        // A few lines a repaint: rows moved, new rows painted below them.
        PaintCase{"LinesAtATime", 70, 20},
        // More than a page a repaint, as at 115200 baud: nothing to move.
        PaintCase{"PagesAtATime", 1000, 6}),
    [](const testing::TestParamInfo<PaintCase>& paint) { return paint.param.name; });

// Each refresh of a growing list gives its scroll bar a new range; with the bars' policies
// fixed, the list's children stay where they are and no queued re-layout is asked for.
class QueuedCallCounter : public QObject {
public:
    int nCalls = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        nCalls += event->type() == QEvent::MetaCall ? 1 : 0;
        return false;
    }
};

TEST(ListLayoutTest, ANewRangeLaysNothingOutAgain) {
    CListBoxWidget list;
    ShowLike(list);
    const QRect viewport = list.viewport()->geometry();
    QueuedCallCounter counter;
    list.installEventFilter(&counter);
    for (int step = 0; step < 5; ++step) {
        for (const std::u16string& line : LinesOf(32 * 40)) {
            list.AddString(line);
        }
        LetItPaint();
    }
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(counter.nCalls, 0);
    EXPECT_EQ(list.viewport()->geometry(), viewport);
}

} // namespace
