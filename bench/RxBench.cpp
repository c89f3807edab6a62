#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/HandOverCounter.h"
#include "bench/ProcessMeters.h"
#include "bench/PtyFlood.h"
#include "bench/RxFeed.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/UiGapProbe.h"

#include "app/TavrinDlg.h"

#include <QPushButton>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kWarmUp = 300ms;
constexpr int kStops = 5;

// Seconds a flood ran and the reports that reached the dialog meanwhile.
struct FloodSample {
    double seconds;
    std::uint64_t reports;
    double MicrosecondsPerReport() const {
        return reports > 0 ? seconds * 1e6 / static_cast<double>(reports) : kNaN;
    }
};

FloodSample SampleFlood(const CHandOverCounter& counter, std::chrono::milliseconds duration) {
    const std::uint64_t before = counter.Count();
    const CStopwatch watch;
    RunEventsFor(duration);
    return {watch.Seconds(), counter.Count() - before};
}

// Time per report of a flood into the list as it stands, and of the handler alone.
struct ScaleSample {
    std::size_t lines = 0;
    double floodUs = kNaN;
    double handlerUs = kNaN;
};

// Measures with the list as it stands.
ScaleSample SampleAtScale(CTavrinDlg& dlg, const std::string& far) {
    ScaleSample sample;
    sample.lines = CompletedLines(dlg);
    constexpr std::size_t kHandlerReports = 20'000;
    const CStopwatch watch;
    FeedReports(dlg, kHandlerReports);
    sample.handlerUs = watch.Seconds() * 1e6 / kHandlerReports;

    CHandOverCounter counter(dlg.GetWidget());
    CPtyFlood flood(far);
    RunEventsFor(kWarmUp);
    sample.floodUs = SampleFlood(counter, 2s).MicrosecondsPerReport();
    return sample;
}

} // namespace

void MeasureRxFlood(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "RX flood into the dialog...\n");
    const std::string far = rig.AttachPty(false);
    double throughput = kNaN;
    double gapMs = kNaN;
    double stopMs = kNaN;
    rig.RunConnected(kBaud9600, [&](CTavrinDlg& dlg) {
        CHandOverCounter counter(dlg.GetWidget());
        CPtyFlood flood(far);
        RunEventsFor(kWarmUp);
        CUiGapProbe probe;
        probe.Start();
        const FloodSample sample = SampleFlood(counter, 3s);
        probe.Stop();
        throughput = static_cast<double>(sample.reports) / sample.seconds;
        gapMs = probe.LongestGapMs();
        table.AddNote("RX flood: " + std::to_string(sample.reports) + " reports in " +
                      std::to_string(sample.seconds) + " s; " +
                      std::to_string(CompletedLines(dlg)) + " lines in the list at the end");

        stopMs = 0;
        for (int i = 0; i < kStops; ++i) {
            stopMs = std::fmax(stopMs, CBenchRig::TimeStop(dlg));
            Button(dlg, IDC_BTN_START)->click();
            RunEventsFor(200ms);
        }
    });
    table.Add("RX throughput, flood into the dialog", throughput, "reports/s",
              CBenchTable::Goal::AtLeast, 20'000);
    table.Add("UI timer's longest gap, RX flood", gapMs, "ms", CBenchTable::Goal::AtMost, 50);
    table.Add("Stop during an RX flood (worst of 5)", stopMs, "ms", CBenchTable::Goal::AtMost, 20);
}

void MeasureRxScale(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "RX at 10,000 and 1,000,000 lines...\n");
    const std::string far = rig.AttachPty(false);
    ScaleSample small;
    ScaleSample large;
    double bytesPerLine = kNaN;
    rig.RunConnected(kBaud9600, [&](CTavrinDlg& dlg) {
        Button(dlg, IDC_BTN_CLEARRX)->click();
        FillRxList(dlg, 10'000);
        small = SampleAtScale(dlg, far);

        RunEventsFor(200ms); // what the flood left in flight
        Button(dlg, IDC_BTN_CLEARRX)->click();
        const std::size_t heapBefore = HeapBytesInUse();
        FillRxList(dlg, 1'000'000);
        const std::size_t lines = CompletedLines(dlg);
        bytesPerLine =
            static_cast<double>(HeapBytesInUse() - heapBefore) / static_cast<double>(lines);
        large = SampleAtScale(dlg, far);
    });
    table.Add("RX time per report, 10,000 lines in the list", small.floodUs, "us",
              CBenchTable::Goal::AtMost, 50);
    table.Add("RX time per report, 1,000,000 lines in the list", large.floodUs, "us",
              CBenchTable::Goal::AtMost, 50);
    table.Add("RX time per report, 1,000,000 vs 10,000 lines", large.floodUs / small.floodUs, "x",
              CBenchTable::Goal::AtMost, 1.5);
    table.Add("Memory per completed line, 1,000,000 lines", bytesPerLine, "bytes",
              CBenchTable::Goal::AtMost, 120);
    char note[200];
    std::snprintf(note, sizeof note,
                  "RX handler alone, without the hand-over: %.2f us a report at %zu lines, "
                  "%.2f us at %zu lines",
                  small.handlerUs, small.lines, large.handlerUs, large.lines);
    table.AddNote(note);
}
