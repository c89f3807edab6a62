#include "bench/BenchTable.h"
#include "bench/EchoFarEnd.h"
#include "bench/Percentile.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/TtyExchanges.h"
#include "tests/gui/PtyFeeder.h"
#include "tests/support/ByteStream.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PtyEnd.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/TelnetClientEnd.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualBridges.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kWindow = 10s;
// A full-speed bridge's input reports are 31 bytes, one a millisecond at the most.
constexpr std::size_t kFullSpeedBytes = 31 * 1000 * 10;
// Processor time of a process so far, every thread's, ended ones included.
double ChildCpuSeconds(int nPid) {
    std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t nEnd = strStat.rfind(')');
    if (nEnd == std::string::npos) {
        return kNaN;
    }
    // After the name: state, then fields 4 to 13, then utime and stime in clock ticks.
    std::istringstream fields(strStat.substr(nEnd + 2));
    std::string strField;
    for (int i = 3; i <= 13; ++i) {
        fields >> strField;
    }
    double dUser = 0;
    double dSystem = 0;
    fields >> dUser >> dSystem;
    return (dUser + dSystem) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The end a program holds: the pseudo-terminal's link, opened as a serial port, or a
// client of the RFC 2217 port.
enum class ETtyMode { Pty, Rfc2217 };

// bridge-tty between a virtual bridge's far end and a program's end; false when it did
// not get ready.
struct TtyRig {
    CVirtualBridges bridges;
    CTempDir links;
    std::string strFar = links.Path() + "/far";
    std::string strLink = links.Path() + "/tty";
    int nPort = 0; // the RFC 2217 port, once it listens
    std::unique_ptr<CChildProcess> pTty;

    bool Start(ETtyMode eMode, std::vector<std::string> bridgeArgs) {
        bridgeArgs.insert(bridgeArgs.begin(), {"--pty", "--link", strFar});
        bridges.Attach(bridgeArgs);
        std::vector<std::string> ttyArgs{"--baud", "115200"};
        const bool bPty = eMode == ETtyMode::Pty;
        if (bPty) {
            ttyArgs.insert(ttyArgs.end(), {"--link", strLink});
        } else {
            // Port 0: the system picks a free one, which the listening line names.
            ttyArgs.insert(ttyArgs.end(), {"--rfc2217", "127.0.0.1:0"});
        }
        pTty = std::make_unique<CChildProcess>(BinDir() + "/bridge-tty", ttyArgs);
        const std::string strReady = pTty->WaitForLine(bPty ? "ready " : "listening ");
        if (strReady.empty()) {
            return false;
        }
        if (!bPty) {
            nPort = std::atoi(strReady.substr(strReady.rfind(':') + 1).c_str());
        }
        return !bridges.Bridge(0).WaitForLine("config 115200 8N1").empty();
    }
};

// Runs measure with the program's end of a rig that started, opened as eMode has it;
// empty when it did not open.
template <typename Measure>
std::vector<double> WithProgram(ETtyMode eMode, const TtyRig& rig, Measure measure) {
    if (eMode == ETtyMode::Pty) {
        CSerialEnd program(rig.strLink, B115200);
        return program.Valid() ? measure(program) : std::vector<double>{};
    }
    CTelnetClientEnd program(rig.nPort);
    return program.Valid() ? measure(program) : std::vector<double>{};
}

// Both directions at once, each kept busy at the wire's pace by a writer that waits for
// room, as a terminal session streaming both ways is.
double MeasureBothWays(ETtyMode eMode) {
    TtyRig rig;
    if (!rig.Start(eMode, {"--pace"})) {
        std::fprintf(stderr, "bridge-tty did not start\n");
        return kNaN;
    }
    CPtyEnd atFar(rig.strFar);
    CPtyFeeder toProgram(rig.strFar);
    // The pseudo-terminal's program end, or the client's reader and writer threads.
    std::unique_ptr<CSerialEnd> pTerminal;
    std::unique_ptr<CPtyEnd> pAtTerminal;
    std::unique_ptr<CPtyFeeder> pToBridge;
    std::unique_ptr<CTelnetClientEnd> pClient;
    std::atomic<bool> bStop{false};
    std::vector<std::jthread> clientThreads;
    if (eMode == ETtyMode::Pty) {
        pTerminal = std::make_unique<CSerialEnd>(rig.strLink, B115200);
        pAtTerminal = std::make_unique<CPtyEnd>(rig.strLink);
        pToBridge = std::make_unique<CPtyFeeder>(rig.strLink);
    } else {
        pClient = std::make_unique<CTelnetClientEnd>(rig.nPort);
        if (!pClient->Valid()) {
            std::fprintf(stderr, "cannot connect to bridge-tty's RFC 2217 port\n");
            return kNaN;
        }
        clientThreads.emplace_back([&] {
            while (!bStop) {
                pClient->Read(1024, 100ms);
            }
        });
        clientThreads.emplace_back([&] {
            for (std::uint64_t nAt = 0; !bStop; nAt += 256) {
                pClient->Write(StreamBytes(nAt, 256));
            }
        });
    }
    std::this_thread::sleep_for(500ms);
    const double dBefore = ChildCpuSeconds(rig.pTty->Pid());
    const CStopwatch watch;
    std::this_thread::sleep_for(kWindow);
    const double dUsed = ChildCpuSeconds(rig.pTty->Pid()) - dBefore;
    const double dSeconds = watch.Seconds();
    bStop = true;
    clientThreads.clear();
    return dUsed / dSeconds * 100;
}

// What a full-speed bridge sends, into a terminal that reads it: reports a second, and the
// bytes that did not arrive in order.
std::pair<double, double> MeasureFullSpeed() {
    TtyRig rig;
    if (!rig.Start(ETtyMode::Pty, {})) {
        std::fprintf(stderr, "bridge-tty did not start\n");
        return {kNaN, kNaN};
    }
    CSerialEnd terminal(rig.strLink, B115200);
    CPtyFeeder feeder(rig.strFar, kFullSpeedBytes);
    const std::vector<std::uint8_t> vFirst = terminal.Read(1);
    const CStopwatch watch;
    const std::vector<std::uint8_t> vRest = terminal.Read(kFullSpeedBytes - 1, 2s);
    const double dSeconds = watch.Seconds();
    std::vector<std::uint8_t> vAll(vFirst);
    vAll.insert(vAll.end(), vRest.begin(), vRest.end());
    std::size_t nInOrder = 0;
    while (nInOrder < vAll.size() && vAll[nInOrder] == StreamByte(nInOrder)) {
        ++nInOrder;
    }
    return {static_cast<double>(vRest.size()) / 31 / dSeconds,
            static_cast<double>(kFullSpeedBytes - nInOrder)};
}

// A request and its answer through a paced bridge whose device answers each request whole
// with itself, so that both go over the wire at its pace: p50 and p99 beside the wire's
// floor.
void AddRoundTrip(CBenchTable& table, ETtyMode eMode, const std::string& strMode) {
    TtyRig rig;
    std::vector<double> ms;
    if (rig.Start(eMode, {"--pace"})) {
        const CEchoFarEnd device(rig.strFar, kRequestBytes);
        if (device.Valid()) {
            ms = WithProgram(eMode, rig, [](auto& program) { return MeasureRoundTrips(program); });
        }
    }
    if (ms.empty()) {
        std::fprintf(stderr, "no round trips through %s\n", strMode.c_str());
    }
    const double dFloorMs = 2 * WireMs(kRequestBytes) + kPollMs;
    char note[240];
    std::snprintf(note, sizeof note,
                  "%s: %zu exchanges of %zu bytes each way at %u baud, paced: median %.2f ms, "
                  "worst %.2f ms; the floor is 2 x %zu bytes x %u bits at %u baud and one poll "
                  "interval, %.2f ms",
                  strMode.c_str(), ms.size(), kRequestBytes, kBaud, Percentile(ms, 0.5),
                  Percentile(ms, 1.0), kRequestBytes, kBitsPerByte, kBaud, dFloorMs);
    table.AddNote(note);
    const std::string strRow =
        strMode + ", " + std::to_string(kRequestBytes) + " B request and answer at 115200 paced";
    table.Add(strRow + ", p50", Percentile(ms, 0.5), "ms", CBenchTable::Goal::Info);
    table.Add(strRow + ", p99", Percentile(ms, 0.99), "ms", CBenchTable::Goal::AtMost, 6.0);
    table.Add(strRow + ", the wire's floor (its bits and a poll)", dFloorMs, "ms",
              CBenchTable::Goal::Info);
}

// One byte at a time from an unpaced bridge's device to the program: p99 beside the floor,
// the bridge's poll.
void AddSingleByte(CBenchTable& table, ETtyMode eMode, const std::string& strMode) {
    TtyRig rig;
    std::vector<double> ms;
    if (rig.Start(eMode, {})) {
        CSerialEnd device(rig.strFar, B115200);
        if (device.Valid()) {
            ms = WithProgram(eMode, rig,
                             [&](auto& program) { return MeasureSingleBytes(device, program); });
        }
    }
    if (ms.empty()) {
        std::fprintf(stderr, "no bytes through %s\n", strMode.c_str());
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "%s: %zu single bytes from the device, unpaced: median %.2f ms, worst %.2f ms",
                  strMode.c_str(), ms.size(), Percentile(ms, 0.5), Percentile(ms, 1.0));
    table.AddNote(note);
    const std::string strRow = strMode + ", one byte from the device to the program, unpaced";
    table.Add(strRow + ", p99", Percentile(ms, 0.99), "ms", CBenchTable::Goal::AtMost, 2.5);
    // Unpaced, the byte takes no time on the wire: only the poll, at the most.
    table.Add(strRow + ", the wire's floor (a poll at the most)", kPollMs, "ms",
              CBenchTable::Goal::Info);
}

} // namespace

void MeasureBridgeTty(CBenchTable& table) {
    // Each mode's latency and processor time, through the end a program holds: the
    // pseudo-terminal's link, opened as a serial port, and a client of the RFC 2217 port
    // over TCP on the loopback.
    const std::pair<ETtyMode, std::string> modes[] = {
        {ETtyMode::Pty, "bridge-tty pty"},
        {ETtyMode::Rfc2217, "bridge-tty rfc2217"},
    };
    for (const auto& [eMode, strMode] : modes) {
        std::fprintf(stderr, "%s: %d requests and answers at 115200 baud...\n", strMode.c_str(),
                     kExchanges);
        AddRoundTrip(table, eMode, strMode);
        std::fprintf(stderr, "%s: %d single bytes from the device...\n", strMode.c_str(),
                     kExchanges);
        AddSingleByte(table, eMode, strMode);
        std::fprintf(stderr, "%s at 115200 baud both ways for 10 s...\n", strMode.c_str());
        table.Add(strMode + ", 115200 baud both ways", MeasureBothWays(eMode), "% core",
                  CBenchTable::Goal::AtMost, 1.0);
    }
    std::fprintf(stderr, "bridge-tty from a full-speed bridge into a terminal, 310 KB...\n");
    const auto [dReportsPerSecond, dMissing] = MeasureFullSpeed();
    table.Add("bridge-tty, full-speed bridge to terminal", dReportsPerSecond, "reports/s",
              CBenchTable::Goal::AtLeast, 900);
    table.Add("bridge-tty, bytes missing or out of order", dMissing, "bytes",
              CBenchTable::Goal::AtMost, 0);
}
