// Tavrin.exe under Wine, measured from outside: the Windows build's programs in a Wine
// prefix of the bench's own (build-windows/bench/wineprefix), with a wineserver of the
// bench's own kept up for the run, on Wine's null driver. A paced virtual-bridge.exe is
// fed by a TCP client of this process, so that neither the far end nor the feeding is
// counted. The bridge is the server's other client: its pipes and its socket are the
// server's, so the server's share is given in all and in proportion to Tavrin.exe's calls.
#include "bench/BenchTable.h"
#include "bench/Scenarios.h"
#include "bench/WineRig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kSettle = 1s;
constexpr auto kWindow = 10s;
constexpr int kWindowSeconds = 10;
constexpr const char* kBaud115200Index = "4";

// A window's use of Tavrin.exe, the bridge and the wineserver: each one's share of a core,
// and context switches a second.
struct Shares {
    double tavrin = kNaN;
    double server = kNaN;
    double switches = kNaN;
    double mainSwitches = kNaN;
    double bridgeSwitches = kNaN;
    // The server's share in proportion to the calls Tavrin.exe makes to it against the
    // bridge's: a call to the server is a context switch of the caller, and the two are
    // the server's only clients at work.
    double ServerForTavrin() const {
        const double calls = switches + bridgeSwitches;
        return calls > 0 ? server * switches / calls : 0;
    }
};

Shares Measure(int tavrinPid, int bridgePid, int serverPid) {
    const ProcessUse tavrinBefore = UseOf(tavrinPid);
    const ProcessUse bridgeBefore = UseOf(bridgePid);
    const ProcessUse serverBefore = UseOf(serverPid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kWindow);
    const ProcessUse tavrinAfter = UseOf(tavrinPid);
    const ProcessUse bridgeAfter = UseOf(bridgePid);
    const ProcessUse serverAfter = UseOf(serverPid);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Shares shares;
    shares.server = (serverAfter.seconds - serverBefore.seconds) / seconds * 100;
    shares.tavrin = (tavrinAfter.seconds - tavrinBefore.seconds) / seconds * 100;
    shares.switches = static_cast<double>(tavrinAfter.nSwitches - tavrinBefore.nSwitches) / seconds;
    shares.mainSwitches =
        static_cast<double>(tavrinAfter.nMainSwitches - tavrinBefore.nMainSwitches) / seconds;
    shares.bridgeSwitches =
        static_cast<double>(bridgeAfter.nSwitches - bridgeBefore.nSwitches) / seconds;
    return shares;
}

bool CommandLineNames(int pid, const std::string& program) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    return text.find(program) != std::string::npos;
}

struct WineFigures {
    Shares idle;
    Shares fed;
    std::string latencyLine;
};

// Everything in one wineserver of the bench's own, on the null driver.
bool RunUnderWine(WineFigures& figures) {
    const CTempDir bridgeDir;
    const CWineServer server(bridgeDir.Path());
    if (!server.Ready()) {
        return false;
    }
    const auto& env = server.Env();
    {
        CChildProcess bridge(
            kWine,
            {kWindowsBin + "/virtual-bridge.exe", "--tcp", "0", "--pace", "--serial", "bench"},
            env);
        const std::optional<int> port = PortAtEnd(bridge.WaitForLine("attached ", 0, 60s));
        if (!port) {
            std::fprintf(stderr, "tavrin_bench: virtual-bridge.exe did not attach\n");
            return false;
        }
        CChildProcess tavrin(kWine, {kWindowsBin + "/Tavrin.exe"}, env, kWindowsBin);
        CChildProcess connect(kWine, {kWindowsBin + "/bench_connect.exe", kBaud115200Index}, env);
        if (connect.WaitForLine("connected", 0, 60s).empty() ||
            bridge.WaitForLine("config 115200", 0, 30s).empty() ||
            !CommandLineNames(tavrin.Pid(), "Tavrin.exe")) {
            std::fprintf(stderr, "tavrin_bench: Tavrin.exe's connection did not start\n");
            return false;
        }
        std::fprintf(stderr, "Under Wine: Tavrin.exe on an idle connection for 10 s...\n");
        std::this_thread::sleep_for(kSettle);
        figures.idle = Measure(tavrin.Pid(), bridge.Pid(), server.Pid());
        const CTcpFeeder feeder(*port);
        if (!feeder.Valid()) {
            std::fprintf(stderr, "tavrin_bench: no TCP far end for the bridge\n");
            return false;
        }
        std::fprintf(stderr, "Under Wine: Tavrin.exe at 115200 baud for 10 s...\n");
        std::this_thread::sleep_for(kSettle);
        figures.fed = Measure(tavrin.Pid(), bridge.Pid(), server.Pid());
    }
    std::fprintf(stderr, "Under Wine: latency from the bridge's UART to the RX list's paint "
                         "for 10 s...\n");
    CChildProcess latency(kWine,
                          {kWindowsBin + "/bench_latency.exe", std::to_string(kWindowSeconds)}, env,
                          kWindowsBin);
    figures.latencyLine = Trimmed(latency.WaitForLine("latency ", 0, 120s));
    return true;
}

} // namespace

void MeasureWine(CBenchTable& table) {
    if (!std::filesystem::exists(kWindowsBin + "/bench_latency.exe") ||
        !std::filesystem::exists(kWinePrefix + "/system.reg")) {
        table.AddNote("No Windows build or no Wine prefix in " TAVRIN_WINDOWS_BUILD_DIR
                      ": no figures under Wine (scripts/bench makes both)");
        table.Add("Under Wine: the Windows build ran", kNaN, "", CBenchTable::Goal::AtMost, 0);
        return;
    }
    WineFigures figures;
    const bool bRan = RunUnderWine(figures);
    std::istringstream latency(figures.latencyLine);
    std::string word;
    std::size_t nWrites = 0;
    double median = kNaN, p99 = kNaN, worst = kNaN, paints = kNaN;
    double dialogMedian = kNaN, dialogP99 = kNaN;
    unsigned long long nScrolled = 0;
    if (!(latency >> word >> nWrites >> median >> p99 >> worst >> nScrolled >> paints >>
          dialogMedian >> dialogP99) ||
        nWrites == 0) {
        median = p99 = worst = paints = dialogMedian = dialogP99 = kNaN;
    }
    char note[400];
    std::snprintf(note, sizeof note,
                  "Under Wine at 115200 baud: Tavrin.exe %.2f%% of a core, %.0f context "
                  "switches a second (%.0f on its UI thread); the wineserver %.2f%% in all, "
                  "for Tavrin.exe and for the bridge, which switched %.0f times a second",
                  figures.fed.tavrin, figures.fed.switches, figures.fed.mainSwitches,
                  figures.fed.server, figures.fed.bridgeSwitches);
    table.AddNote(note);
    std::snprintf(note, sizeof note,
                  "Under Wine, idle: Tavrin.exe %.0f context switches a second (%.0f on its UI "
                  "thread); the wineserver %.3f%% in all",
                  figures.idle.switches, figures.idle.mainSwitches, figures.idle.server);
    table.AddNote(note);
    std::snprintf(note, sizeof note,
                  "Latency under Wine at 115200 baud, %zu writes of the far end: median %.1f "
                  "ms, worst %.1f ms; %llu of them scrolled past between two paints; %.1f "
                  "paints of the RX list a second; until the dialog had the bytes, median "
                  "%.1f ms, 99th percentile %.1f ms",
                  nWrites, median, worst, nScrolled, paints, dialogMedian, dialogP99);
    table.AddNote(note);
    if (!bRan) {
        table.Add("Under Wine: the Windows build ran", kNaN, "", CBenchTable::Goal::AtMost, 0);
    }
    table.Add("Under Wine: Tavrin.exe, 115200 baud fed for 10 s", figures.fed.tavrin, "% of core",
              CBenchTable::Goal::AtMost, 2);
    table.Add("Under Wine: wineserver for Tavrin.exe at 115200 baud (by its calls)",
              figures.fed.ServerForTavrin(), "% of core", CBenchTable::Goal::AtMost, 2);
    table.Add("Under Wine: Tavrin.exe, idle connection for 10 s", figures.idle.tavrin, "% of core",
              CBenchTable::Goal::AtMost, 0.1);
    // Idle, Tavrin.exe makes no call to the server: the server's share in all, in the
    // note, is its own work and that of Wine's services.
    table.Add("Under Wine: wineserver for Tavrin.exe, idle connection (by its calls)",
              figures.idle.ServerForTavrin(), "% of core", CBenchTable::Goal::AtMost, 0.1);
    table.Add("Under Wine: latency, UART to the RX list's paint, 99th percentile", p99, "ms",
              CBenchTable::Goal::AtMost, 100);
}
