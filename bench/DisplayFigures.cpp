/*
 * Repeats chosen measurements on a virtual X or Wayland display and merges them into the caller's
 * table under a prefix. Each run is a child process of this same program, started in the server's
 * client environment, and its figures come back as text lines. A missing server program leaves
 * only a note, while a server or run that fails adds a row that counts as a miss.
 */
#include "bench/BenchTable.h"
#include "bench/Scenarios.h"
#include "tests/support/WaylandServer.h"
#include "tests/support/XServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

// Runs the named measurements in a child process of the bench on the server, and adds
// its figures after prefix.
void AddChildFigures(CBenchTable& table, const std::vector<std::string>& names,
                     const CDisplayServer& server, const std::string& prefix) {
    // NaN misses the target of 0, so the failure shows up in the count of misses.
    if (!server.Started()) {
        table.Add(prefix + "the display server started", std::numeric_limits<double>::quiet_NaN(),
                  "", CBenchTable::Goal::AtMost, 0);
        return;
    }
    // The child prints its table as lines, then "end".
    std::vector<std::string> args{"--rows"};
    args.insert(args.end(), names.begin(), names.end());
    CChildProcess bench(std::filesystem::read_symlink("/proc/self/exe").string(), args,
                        server.ClientEnvironment());
    const bool bEnded = !bench.WaitForLine("end", 0, std::chrono::minutes(10)).empty();
    std::vector<std::string> lines = bench.Lines();
    // AddLines would refuse the closing "end", which is neither a row nor a note.
    if (!lines.empty() && lines.back() == "end") {
        lines.pop_back();
    }
    // Without "end" the lines are not added at all, so a run cut short leaves just the failure
    // row.
    if (!bEnded || !table.AddLines(lines, prefix)) {
        table.Add(prefix + "the bench's run ended", std::numeric_limits<double>::quiet_NaN(), "",
                  CBenchTable::Goal::AtMost, 0);
    }
}

} // namespace

void AddXFigures(CBenchTable& table, const std::vector<std::string>& names) {
    if (!CXServer::Available()) {
        table.AddNote("Xvfb is not installed: no figures on X");
        return;
    }
    std::fprintf(stderr, "The same on an X server (Xvfb, Qt's xcb platform)...\n");
    const CXServer server;
    AddChildFigures(table, names, server, "On X: ");
}

void AddWaylandFigures(CBenchTable& table, const std::vector<std::string>& names) {
    if (!CWaylandServer::Available()) {
        table.AddNote("weston is not installed: no figures on Wayland");
        return;
    }
    std::fprintf(stderr, "The same on a Wayland compositor (headless weston, Qt's wayland "
                         "platform)...\n");
    const CWaylandServer server;
    AddChildFigures(table, names, server, "On Wayland: ");
}
