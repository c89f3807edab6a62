/*
 * Runs this same executable again with --rows on a private Xvfb display and adds the rows it
 * prints to the caller's table, prefixed with "On X: ".
 */
#include "bench/BenchTable.h"
#include "bench/Scenarios.h"
#include "tests/support/XServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

void AddXFigures(CBenchTable& table, const std::vector<std::string>& names) {
    if (!CXServer::Available()) {
        table.AddNote("Xvfb is not installed: no figures on X");
        return;
    }
    std::fprintf(stderr, "The same on an X server (Xvfb, Qt's xcb platform)...\n");
    const CXServer server;
    if (server.Display().empty()) {
        table.Add("On X: the X server started", std::numeric_limits<double>::quiet_NaN(), "",
                  CBenchTable::Goal::AtMost, 0);
        return;
    }
    // The child prints its table as lines, then "end".
    std::vector<std::string> args{"--rows"};
    args.insert(args.end(), names.begin(), names.end());
    CChildProcess bench(std::filesystem::read_symlink("/proc/self/exe").string(), args,
                        {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
    const bool bEnded = !bench.WaitForLine("end", 0, std::chrono::minutes(10)).empty();
    std::vector<std::string> lines = bench.Lines();
    // The end marker is not a row, so it must go before AddLines reads the rest.
    if (!lines.empty() && lines.back() == "end") {
        lines.pop_back();
    }
    // When the marker does not come within ten minutes, AddLines is skipped, so a partial run adds
    // no figures, just the NaN row.
    if (!bEnded || !table.AddLines(lines, "On X: ")) {
        table.Add("On X: the bench's run ended", std::numeric_limits<double>::quiet_NaN(), "",
                  CBenchTable::Goal::AtMost, 0);
    }
}
