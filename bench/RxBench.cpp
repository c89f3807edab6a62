/*
 * Floods a connected dialog through a pseudo-terminal and takes three figures: reports per second,
 * the UI thread's longest gap and the slowest of several stops. The figures start as NaN and are
 * filled in by the callback that RunConnected gets, then go to the table after it returns.
 */
#include "bench/BenchDlg.h"
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/RxFeed.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/UiGapProbe.h"
#include "tests/gui/PtyFeeder.h"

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
};

FloodSample SampleFlood(const CBenchDlg& dlg, std::chrono::milliseconds duration) {
    const std::uint64_t before = dlg.RxReports();
    const CStopwatch watch;
    RunEventsFor(duration);
    // Events can run past the duration asked for, so the measured time is returned: 66,000 reports
    // in 3.3 s are 20,000 a second, not 22,000. Braces evaluate left to right, so the clock is
    // read before the counter.
    return {watch.Seconds(), dlg.RxReports() - before};
}

} // namespace

void MeasureRxFlood(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "RX flood into the dialog...\n");
    const std::string far = rig.AttachPty(false);
    double throughput = kNaN;
    double gapMs = kNaN;
    double stopMs = kNaN;
    rig.RunConnected(kBaud9600, [&](CBenchDlg& dlg) {
        // Lives until the callback ends, so the stops below are timed under the flood too.
        CPtyFeeder flood(far);
        RunEventsFor(kWarmUp);
        CUiGapProbe probe;
        probe.Start();
        const FloodSample sample = SampleFlood(dlg, 3s);
        probe.Stop();
        throughput = static_cast<double>(sample.reports) / sample.seconds;
        gapMs = probe.LongestGapMs();
        // Built after the probe has stopped, so this work cannot lengthen the gap.
        table.AddNote("RX flood: " + std::to_string(sample.reports) + " reports in " +
                      std::to_string(sample.seconds) + " s; " +
                      std::to_string(CompletedLines(dlg)) + " lines in the list at the end");

        stopMs = 0;
        for (int i = 0; i < kStops; ++i) {
            stopMs = std::fmax(stopMs, CBenchRig::TimeStop(dlg));
            // Starts again and gives the flood time to resume, so the next round has a running
            // transfer to stop.
            Button(dlg, IDC_BTN_START)->click();
            RunEventsFor(200ms);
        }
    });
    table.Add("RX throughput, flood into the dialog", throughput, "reports/s",
              CBenchTable::Goal::AtLeast, 20'000);
    table.Add("UI timer's longest gap, RX flood", gapMs, "ms", CBenchTable::Goal::AtMost, 50);
    table.Add("Stop during an RX flood (worst of 5)", stopMs, "ms", CBenchTable::Goal::AtMost, 20);
}
