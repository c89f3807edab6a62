/*
 * Fills the list, saves it through the keyboard shortcut and times the save from the answered file
 * dialog onwards. The answer's callback starts the probe and the stopwatch while the key click is
 * still being handled, and the code after the click reads them, relying on the save being complete
 * by then.
 */
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/RxFeed.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/UiGapProbe.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"

#include "app/TavrinDlg.h"

#include <QTest>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

using namespace std::chrono_literals;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kLines = 1'000'000;
} // namespace

void MeasureRxSave(CBenchTable& table) {
    std::fprintf(stderr, "Save RX As of 1,000,000 lines...\n");
    const CTempDir dir;
    const std::string path = dir.Path() + "/rx.txt";
    double gapMs = kNaN;
    double seconds = kNaN;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        FillRxList(dlg, kLines);
        // Lets work left over from the filling finish before anything is timed.
        RunEventsFor(300ms);
        // Timed from the moment the name is confirmed until the file is in place.
        CUiGapProbe probe;
        // Stays empty until the callback runs, so it also tells whether a dialog was answered.
        std::optional<CStopwatch> watch;
        // Must exist before the key press, because the modal dialog opens during that call.
        const CFileDialogAnswer answer(path, [&] {
            probe.Start();
            watch.emplace();
        });
        QWidget* list = dlg.GetDlgItemWidget(IDC_LIST_RX);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
        if (!watch || !std::filesystem::exists(path)) {
            table.AddNote("Save RX As: the file was not written");
            return;
        }
        // Read first, so that stopping the probe and composing the note do not count as saving
        // time.
        seconds = watch->Seconds();
        probe.Stop();
        gapMs = probe.LongestGapMs();
        char note[160];
        std::snprintf(note, sizeof note, "Save RX As: %zu lines, %.1f MB of hex text",
                      CompletedLines(dlg),
                      static_cast<double>(std::filesystem::file_size(path)) / 1e6);
        table.AddNote(note);
    });
    table.Add("UI timer's longest gap, saving 1,000,000 lines", gapMs, "ms",
              CBenchTable::Goal::AtMost, 50);
    table.Add("Time to save 1,000,000 lines as hex text", seconds, "s", CBenchTable::Goal::AtMost,
              2);
}
