/*
 * Compares the processor time the program spends on a 115200 baud stream with and without a
 * recording to a file. One connection and one feeder serve every round: a round samples a window
 * without a recording, starts one into a file of its own, samples again and stops it. The shares
 * add up to means, whose difference becomes the table's row.
 */
#include "bench/BenchDlg.h"
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/ProcessMeters.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/PtyFeeder.h"

#include "transfer/RxReader.h"
#include "transfer/RxRecorder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kSettle = 500ms;
constexpr auto kWindow = 10s;
// Windows without and with a recording, taken in turn, so that a drift of the machine's
// load weighs on both alike.
constexpr int kRounds = 3;

// Processor time of the program's own threads over kWindow, as a share of one core: the UI
// thread, the reader and the recording's thread.
double ProgramShare() {
    // These counters are cumulative, so each is read before and after the window and only the
    // difference counts.
    const double uiBefore = ThreadCpuSeconds();
    const double readerBefore = NamedThreadsCpuSeconds(CRxReader::kReaderThreadName);
    const double recordBefore = NamedThreadsCpuSeconds(CRxRecorder::kThreadName);
    const CStopwatch watch;
    RunEventsFor(kWindow);
    const double used = ThreadCpuSeconds() - uiBefore +
                        NamedThreadsCpuSeconds(CRxReader::kReaderThreadName) - readerBefore +
                        NamedThreadsCpuSeconds(CRxRecorder::kThreadName) - recordBefore;
    // Divides by the measured time, since the event loop may run past kWindow: 0.05 s used in 10 s
    // gives 0.5.
    return used / watch.Seconds() * 100;
}

} // namespace

void MeasureRecord(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "Processor time at 115200 baud with and without a recording, "
                         "6 times 10 s...\n");
    const std::string far = rig.AttachPty(true);
    const CTempDir dir;
    double withoutPercent = 0;
    double withPercent = 0;
    double threadPercent = 0;
    std::uintmax_t nFileBytes = 0;
    bool bRecorded = true;
    rig.RunConnected(kBaud115200, [&](CBenchDlg& dlg) {
        CPtyFeeder feeder(far);
        RunEventsFor(kSettle);
        for (int round = 0; round < kRounds && bRecorded; ++round) {
            // Each round adds its third, so the sum is a mean only once all three have run.
            withoutPercent += ProgramShare() / kRounds;
            const std::string path = dir.Path() + "/record" + std::to_string(round) + ".txt";
            {
                // The first type, hex text with times, costs the most.
                const CFileDialogAnswer answer(path);
                dlg.OnRxRecord();
            }
            // With no file, this round's second window still runs; the loop condition then ends
            // the rounds.
            bRecorded = std::filesystem::exists(path);
            const double threadBefore = NamedThreadsCpuSeconds(CRxRecorder::kThreadName);
            const CStopwatch watch;
            withPercent += ProgramShare() / kRounds;
            threadPercent += (NamedThreadsCpuSeconds(CRxRecorder::kThreadName) - threadBefore) /
                             watch.Seconds() * 100 / kRounds;
            // Stopping comes before the size is read, as the file may grow until then, and before
            // the next round's window without a recording. file_size throws for a missing path,
            // hence the test.
            dlg.OnRxStopRecording();
            nFileBytes += bRecorded ? std::filesystem::file_size(path) : 0;
        }
    });
    if (!bRecorded) {
        table.AddNote("Record to File: the file was not made");
        // An early end leaves only part of the mean here; NaN carries through the subtraction
        // below, so the row shows no false figure.
        withPercent = kNaN;
    }
    char note[320];
    std::snprintf(note, sizeof note,
                  "Recording at 115200 baud as hex text with times: %.2f%% of a core without "
                  "a recording, %.2f%% with one (UI thread, reader and recording thread), "
                  "%.3f%% on the recording's thread; %.1f MB written in %d x 10 s",
                  withoutPercent, withPercent, threadPercent, static_cast<double>(nFileBytes) / 1e6,
                  kRounds);
    table.AddNote(note);
    table.Add("Processor, a recording at 115200 baud, more than none", withPercent - withoutPercent,
              "% of core", CBenchTable::Goal::AtMost, 0.1);
}
