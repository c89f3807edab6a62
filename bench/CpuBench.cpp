#include "bench/BenchDlg.h"
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/ProcessMeters.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "tests/gui/PtyFeeder.h"

#include "app/TavrinDlg.h"
#include "transfer/RxReader.h"

#include <QGuiApplication>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kSettle = 500ms;
constexpr auto kWindow = 10s;
constexpr int kStops = 5;

// Processor time while events run for kWindow, as a share of one core: the UI thread's and
// the reader's together, the program's own work; the UI thread's part of it; and the whole
// process's, less the time of the thread that feeds the bridge, which stands in for the far
// end. The process's share also holds Qt's own threads and the bench's.
struct CpuShare {
    double percent;
    double uiPercent;
    double processPercent;
};

CpuShare CpuShareOver(const CPtyFeeder* feeder) {
    const double feederBefore = feeder != nullptr ? feeder->CpuSeconds() : 0;
    const double before = ProcessCpuSeconds();
    const double uiBefore = ThreadCpuSeconds();
    const double readerBefore = NamedThreadsCpuSeconds(CRxReader::kReaderThreadName);
    const CStopwatch watch;
    RunEventsFor(kWindow);
    const double reader = NamedThreadsCpuSeconds(CRxReader::kReaderThreadName) - readerBefore;
    const double ui = ThreadCpuSeconds() - uiBefore;
    const double used = ProcessCpuSeconds() - before -
                        (feeder != nullptr ? feeder->CpuSeconds() - feederBefore : 0);
    const double seconds = watch.Seconds();
    return {(ui + reader) / seconds * 100, ui / seconds * 100, used / seconds * 100};
}

} // namespace

void MeasureCpu(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "Processor time at 115200 baud for 10 s...\n");
    const std::string far = rig.AttachPty(true);
    double pacedPercent = kNaN;
    rig.RunConnected(kBaud115200, [&](CBenchDlg& dlg) {
        CPtyFeeder feeder(far);
        RunEventsFor(kSettle);
        const std::uint64_t reportsBefore = dlg.RxReports();
        const CStopwatch watch;
        const CpuShare share = CpuShareOver(&feeder);
        pacedPercent = share.percent;
        const double rate = static_cast<double>(dlg.RxReports() - reportsBefore) / watch.Seconds();
        char note[320];
        std::snprintf(note, sizeof note,
                      "At 115200 baud: %.0f reports/s reached the dialog (the wire carries "
                      "about 372 full ones); %.2f%% of a core on the UI thread, %.2f%% on "
                      "the reader; %.2f%% for the whole process less the far end",
                      rate, share.uiPercent, share.percent - share.uiPercent, share.processPercent);
        table.AddNote(note);
    });

    std::fprintf(stderr, "Processor time of an idle connection for 10 s, Stop while idle...\n");
    rig.AttachLoopback();
    double idlePercent = kNaN;
    double stopMs = kNaN;
    rig.RunConnected(kBaud9600, [&](CBenchDlg& dlg) {
        RunEventsFor(kSettle);
        idlePercent = CpuShareOver(nullptr).percent;
        stopMs = 0;
        for (int i = 0; i < kStops; ++i) {
            stopMs = std::fmax(stopMs, CBenchRig::TimeStop(dlg));
            Button(dlg, IDC_BTN_START)->click();
            RunEventsFor(100ms);
        }
    });
    // On a real display server the targets are those of the program in use; the offscreen
    // platform's are kept as they were set.
    const bool bOnDisplay = QGuiApplication::platformName() != QLatin1String("offscreen");
    table.Add("Processor, 115200 baud fed for 10 s (UI thread and reader)", pacedPercent,
              "% of core", CBenchTable::Goal::AtMost, bOnDisplay ? 1 : 5);
    table.Add("Processor, idle connection for 10 s", idlePercent, "% of core",
              CBenchTable::Goal::AtMost, bOnDisplay ? 0.1 : 0.5);
    table.Add("Stop, idle connection (worst of 5)", stopMs, "ms", CBenchTable::Goal::AtMost, 20);
}
