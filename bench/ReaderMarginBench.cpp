#include "bench/BenchTable.h"
#include "bench/Scenarios.h"
#include "tests/gui/PtyFeeder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StoppedProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualBridges.h"

#include "platform/InputBuffers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A full-speed bridge: an input report of 31 bytes a millisecond.
constexpr std::uint64_t kBytesPerMs = 31;
constexpr int kStops = 25;
// The stream has settled into the reader's pauses before the first stop.
constexpr auto kSettle = 500ms;
// Between two stops the reader takes what waited, and the gap's varying part puts the next
// stop at another point of the reader's pause.
constexpr auto kGap = 150ms;
constexpr int kGapSpreadMs = 60;

struct StopRun {
    double lostBytes = kNaN;
    double longestStopMs = 0;
    std::uint64_t fedBytes = 0;
};

// Stops the process with pid for stopMs, kStops times, while the feeder runs; the longest
// stop as it lasted.
double StopNow(int pid, int stopMs, std::mt19937& random) {
    double longestMs = 0;
    std::this_thread::sleep_for(kSettle);
    for (int i = 0; i < kStops; ++i) {
        {
            const CStoppedProcess stopped(pid);
            const Clock::time_point start = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
            stopped.Continue();
            longestMs = std::max(
                longestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::this_thread::sleep_for(kGap + std::chrono::milliseconds(random() % kGapSpreadMs));
    }
    return longestMs;
}

// A run of the main dialog in a process of its own, on a bridge that sends a report a
// millisecond of what its terminal's far end writes as fast as it takes it, stopped kStops
// times for stopMs: the bytes fed that never reached the RX list.
StopRun RunStops(int stopMs) {
    StopRun run;
    CVirtualBridges bridges;
    const CTempDir links;
    const std::string link = links.Path() + "/uart";
    CChildProcess& bridge = bridges.Attach({"--pty", "--link", link});
    CChildProcess probe(BinDir() + "/reader_stop_probe", {});
    if (probe.WaitForLine("running", 0, 30s).empty() || bridge.WaitForLine("config").empty()) {
        std::fprintf(stderr, "tavrin_bench: the probe's connection did not start\n");
        return run;
    }
    // Enough for every stop and gap, so that the feed runs until the last stop is over.
    const auto feedMs = kSettle +
                        kStops * (std::chrono::milliseconds(stopMs) + kGap +
                                  std::chrono::milliseconds(kGapSpreadMs)) +
                        1s;
    run.fedBytes = static_cast<std::uint64_t>(feedMs.count()) * kBytesPerMs;
    std::mt19937 random(static_cast<unsigned>(stopMs));
    {
        const CPtyFeeder feeder(link, run.fedBytes);
        run.longestStopMs = StopNow(probe.Pid(), stopMs, random);
        while (!feeder.Done()) {
            std::this_thread::sleep_for(10ms);
        }
    }
    const std::string shown = probe.WaitForLine("shown ", 0, 60s);
    if (!shown.empty()) {
        run.lostBytes = static_cast<double>(run.fedBytes) - std::stod(shown.substr(6));
    }
    return run;
}

} // namespace

void MeasureReaderMargin(CBenchTable& table) {
    // Stops within the margin of 50 ms lose nothing. One of 60 ms leaves the reader less of
    // the node than its pause: what it loses is shown.
    const struct {
        int stopMs;
        CBenchTable::Goal goal;
    } stops[] = {{40, CBenchTable::Goal::AtMost},
                 {50, CBenchTable::Goal::AtMost},
                 {60, CBenchTable::Goal::Info}};
    for (const auto& [stopMs, goal] : stops) {
        std::fprintf(stderr, "Tavrin stopped %d times for %d ms at a full-speed bridge...\n",
                     kStops, stopMs);
        const StopRun run = RunStops(stopMs);
        table.Add("RX bytes lost, Tavrin stopped " + std::to_string(stopMs) + " ms " +
                      std::to_string(kStops) + " times at a full-speed bridge",
                  run.lostBytes, "bytes", goal, 0);
        char note[200];
        std::snprintf(note, sizeof note,
                      "Stops of %d ms: %llu bytes fed at 31 a millisecond, the longest stop "
                      "%.1f ms",
                      stopMs, static_cast<unsigned long long>(run.fedBytes), run.longestStopMs);
        table.AddNote(note);
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "The reader pauses %lld ms between wake-ups; a node holds 63 ms of a "
                  "full-speed bridge's reports",
                  static_cast<long long>(ReaderPause().count()));
    table.AddNote(note);
}
