#include "bench/BenchDlg.h"
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/ProcessMeters.h"
#include "bench/RxFeed.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/UiGapProbe.h"
#include "tests/gui/PtyFeeder.h"

#include "app/TavrinDlg.h"
#include "tests/gui/RxListText.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kSmall = 10'000;
constexpr std::size_t kLarge = 10'000'000;
// The two sizes take turns, and each figure is the median of its rounds, so that a burst
// of other work on the machine does not decide the ratio.
constexpr int kRounds = 3;
constexpr auto kWarmUp = 300ms;
constexpr auto kSample = 1500ms;
constexpr std::size_t kHandlerReports = 20'000;

// What one report costs with the list as it stands: wall and processor time of a flood
// through the hand-over, and wall time of the handler alone.
struct ScaleSample {
    double floodUs = kNaN;
    double floodCpuUs = kNaN;
    double handlerUs = kNaN;
};

ScaleSample SampleAtScale(CBenchDlg& dlg, const std::string& far) {
    ScaleSample sample;
    const CStopwatch handlerWatch;
    FeedReports(dlg, kHandlerReports);
    sample.handlerUs = handlerWatch.Seconds() * 1e6 / kHandlerReports;

    const CPtyFeeder flood(far);
    RunEventsFor(kWarmUp);
    const std::uint64_t before = dlg.RxReports();
    const double cpuBefore = ProcessCpuSeconds() - flood.CpuSeconds();
    const CStopwatch watch;
    RunEventsFor(kSample);
    const double reports = static_cast<double>(dlg.RxReports() - before);
    if (reports > 0) {
        sample.floodUs = watch.Seconds() * 1e6 / reports;
        sample.floodCpuUs = (ProcessCpuSeconds() - flood.CpuSeconds() - cpuBefore) * 1e6 / reports;
    }
    return sample;
}

double Median(std::vector<ScaleSample> samples, double ScaleSample::*field) {
    if (samples.empty()) {
        return kNaN;
    }
    std::sort(samples.begin(), samples.end(),
              [field](const ScaleSample& a, const ScaleSample& b) { return a.*field < b.*field; });
    return samples[samples.size() / 2].*field;
}

// The longest UI gap while the list goes to its first line and back to its last, by the
// scroll bar and by the Home and End keys.
double ScrollGapMs(CTavrinDlg& dlg) {
    auto* list = qobject_cast<QAbstractScrollArea*>(dlg.GetDlgItemWidget(IDC_LIST_RX));
    CUiGapProbe probe;
    probe.Start();
    list->verticalScrollBar()->setValue(0);
    RunEventsFor(100ms);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    RunEventsFor(100ms);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    RunEventsFor(100ms);
    QTest::keyClick(list, Qt::Key_End);
    RunEventsFor(100ms);
    probe.Stop();
    return probe.LongestGapMs();
}

// Empties the RX list once what a flood left in flight has arrived.
void ClearRx(CTavrinDlg& dlg) {
    RunEventsFor(200ms);
    Button(dlg, IDC_BTN_CLEARRX)->click();
}

} // namespace

void MeasureRxScale(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "RX at 10,000 and 10,000,000 lines...\n");
    const std::string far = rig.AttachPty(false);
    std::vector<ScaleSample> small;
    std::vector<ScaleSample> large;
    double bytesPerLine = kNaN;
    double scrollGapMs = kNaN;
    rig.RunConnected(kBaud9600, [&](CBenchDlg& dlg) {
        for (int round = 0; round < kRounds; ++round) {
            ClearRx(dlg);
            FillRxList(dlg, kSmall);
            small.push_back(SampleAtScale(dlg, far));

            ClearRx(dlg);
            const std::size_t heapBefore = HeapBytesInUse();
            FillRxList(dlg, kLarge);
            if (round == 0) {
                bytesPerLine = static_cast<double>(HeapBytesInUse() - heapBefore) /
                               static_cast<double>(CompletedLines(dlg));
                scrollGapMs = ScrollGapMs(dlg);
            }
            large.push_back(SampleAtScale(dlg, far));
        }
    });
    const double smallCpu = Median(small, &ScaleSample::floodCpuUs);
    const double largeCpu = Median(large, &ScaleSample::floodCpuUs);
    table.Add("RX processor time per report, 10,000 lines", smallCpu, "us",
              CBenchTable::Goal::Info);
    table.Add("RX processor time per report, 10,000,000 lines", largeCpu, "us",
              CBenchTable::Goal::Info);
    table.Add("RX processor time per report, 10,000,000 vs 10,000", largeCpu / smallCpu, "x",
              CBenchTable::Goal::AtMost, 1.5);
    table.Add("Memory per completed line, 10,000,000 lines", bytesPerLine, "bytes",
              CBenchTable::Goal::AtMost, 40);
    table.Add("UI timer's longest gap, scrolling to the top and back, 10,000,000 lines",
              scrollGapMs, "ms", CBenchTable::Goal::AtMost, 50);
    char note[300];
    std::snprintf(note, sizeof note,
                  "RX at scale, medians of %d rounds: wall time per report %.1f us at 10,000 "
                  "lines, %.1f us at 10,000,000; the handler alone, without the hand-over, "
                  "%.2f us and %.2f us",
                  kRounds, Median(small, &ScaleSample::floodUs),
                  Median(large, &ScaleSample::floodUs), Median(small, &ScaleSample::handlerUs),
                  Median(large, &ScaleSample::handlerUs));
    table.AddNote(note);
}
