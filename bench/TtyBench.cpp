#include "bench/BenchTable.h"
#include "bench/EchoFarEnd.h"
#include "bench/Percentile.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "tests/gui/PtyFeeder.h"
#include "tests/support/ByteStream.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PtyEnd.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualBridges.h"

#include <chrono>
#include <cmath>
#include <cstdio>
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
constexpr unsigned kBaud = 115200;
// Each byte on the wire at 8N1: a start bit, eight data bits and a stop bit.
constexpr unsigned kBitsPerByte = 10;
// The bridge's interrupt-IN endpoint is polled once a millisecond: an input report may wait
// that long for its poll.
constexpr double kPollMs = 1.0;
// A request-and-answer script's exchanges: a request of this many bytes, its answer as long.
constexpr std::size_t kRequestBytes = 16;
constexpr int kExchanges = 200;
constexpr int kWarmUpExchanges = 10;

// How long nBytes take on the wire at kBaud.
constexpr double WireMs(std::size_t nBytes) {
    return static_cast<double>(nBytes * kBitsPerByte) * 1e3 / kBaud;
}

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

// bridge-tty between a virtual bridge's far end and a terminal end; false when it did
// not get ready.
struct TtyRig {
    CVirtualBridges bridges;
    CTempDir links;
    std::string strFar = links.Path() + "/far";
    std::string strLink = links.Path() + "/tty";
    std::unique_ptr<CChildProcess> pTty;

    bool Start(std::vector<std::string> bridgeArgs) {
        bridgeArgs.insert(bridgeArgs.begin(), {"--pty", "--link", strFar});
        bridges.Attach(bridgeArgs);
        pTty = std::make_unique<CChildProcess>(
            BinDir() + "/bridge-tty",
            std::vector<std::string>{"--link", strLink, "--baud", "115200"});
        return !pTty->WaitForLine("ready ").empty() &&
               !bridges.Bridge(0).WaitForLine("config 115200 8N1").empty();
    }
};

// Both directions at once, each kept busy at the wire's pace by a writer that waits for
// room, as a terminal session streaming both ways is.
double MeasureBothWays() {
    TtyRig rig;
    if (!rig.Start({"--pace"})) {
        std::fprintf(stderr, "bridge-tty did not start\n");
        return kNaN;
    }
    CSerialEnd terminal(rig.strLink, B115200);
    CPtyEnd atFar(rig.strFar);
    CPtyEnd atTerminal(rig.strLink);
    CPtyFeeder toTerminal(rig.strFar);
    CPtyFeeder toBridge(rig.strLink);
    std::this_thread::sleep_for(500ms);
    const double dBefore = ChildCpuSeconds(rig.pTty->Pid());
    const CStopwatch watch;
    std::this_thread::sleep_for(kWindow);
    const double dUsed = ChildCpuSeconds(rig.pTty->Pid()) - dBefore;
    return dUsed / watch.Seconds() * 100;
}

// What a full-speed bridge sends, into a terminal that reads it: reports a second, and the
// bytes that did not arrive in order.
std::pair<double, double> MeasureFullSpeed() {
    TtyRig rig;
    if (!rig.Start({})) {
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

// Milliseconds from the start of each request, written at once, to the last byte of its
// answer, each read whole before the next request goes, as a script of requests and
// answers does; empty when an answer did not come back as its request went.
std::vector<double> MeasureRoundTrips(CSerialEnd& program) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmUpExchanges + kExchanges; ++i) {
        const std::vector<std::uint8_t> vRequest =
            StreamBytes(static_cast<std::uint64_t>(i) * kRequestBytes, kRequestBytes);
        const CStopwatch watch;
        program.Write(vRequest);
        const std::vector<std::uint8_t> vAnswer = program.Read(kRequestBytes, 1s);
        const double dMs = watch.Milliseconds();
        if (vAnswer != vRequest) {
            std::fprintf(stderr, "exchange %d came back with %zu bytes, not its %zu\n", i,
                         vAnswer.size(), vRequest.size());
            return {};
        }
        if (i >= kWarmUpExchanges) {
            ms.push_back(dMs);
        }
    }
    return ms;
}

// Milliseconds from the device's write of a byte to its arrival at the program, each byte
// on its own: the next goes a few milliseconds after the last has arrived, at gaps that
// do not keep step with the bridge's poll. Empty when a byte did not arrive as it went.
std::vector<double> MeasureSingleBytes(CSerialEnd& device, CSerialEnd& program) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmUpExchanges + kExchanges; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + 700 * (i % 7)));
        const std::vector<std::uint8_t> vByte = StreamBytes(static_cast<std::uint64_t>(i), 1);
        const CStopwatch watch;
        device.Write(vByte);
        const std::vector<std::uint8_t> vArrived = program.Read(1, 1s);
        const double dMs = watch.Milliseconds();
        if (vArrived != vByte) {
            std::fprintf(stderr, "byte %d did not arrive\n", i);
            return {};
        }
        if (i >= kWarmUpExchanges) {
            ms.push_back(dMs);
        }
    }
    return ms;
}

// A request and its answer through a paced bridge whose device answers each request whole
// with itself, so that both go over the wire at its pace: p50 and p99 beside the wire's
// floor.
void AddRoundTrip(CBenchTable& table, const std::string& strMode) {
    TtyRig rig;
    std::vector<double> ms;
    if (rig.Start({"--pace"})) {
        const CEchoFarEnd device(rig.strFar, kRequestBytes);
        CSerialEnd program(rig.strLink, B115200);
        if (device.Valid() && program.Valid()) {
            ms = MeasureRoundTrips(program);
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
void AddSingleByte(CBenchTable& table, const std::string& strMode) {
    TtyRig rig;
    std::vector<double> ms;
    if (rig.Start({})) {
        CSerialEnd device(rig.strFar, B115200);
        CSerialEnd program(rig.strLink, B115200);
        if (device.Valid() && program.Valid()) {
            ms = MeasureSingleBytes(device, program);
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
    // Each mode's latency and processor time, through the end a program holds: here the
    // pseudo-terminal's link, opened as a serial port. The RFC 2217 mode's rows go beside
    // these, the same measurements through a client of its port.
    const std::string strPty = "bridge-tty pty";
    std::fprintf(stderr, "bridge-tty: %d requests and answers at 115200 baud...\n", kExchanges);
    AddRoundTrip(table, strPty);
    std::fprintf(stderr, "bridge-tty: %d single bytes from the device...\n", kExchanges);
    AddSingleByte(table, strPty);
    std::fprintf(stderr, "bridge-tty at 115200 baud both ways for 10 s...\n");
    table.Add(strPty + ", 115200 baud both ways", MeasureBothWays(), "% core",
              CBenchTable::Goal::AtMost, 1.0);
    std::fprintf(stderr, "bridge-tty from a full-speed bridge into a terminal, 310 KB...\n");
    const auto [dReportsPerSecond, dMissing] = MeasureFullSpeed();
    table.Add("bridge-tty, full-speed bridge to terminal", dReportsPerSecond, "reports/s",
              CBenchTable::Goal::AtLeast, 900);
    table.Add("bridge-tty, bytes missing or out of order", dMissing, "bytes",
              CBenchTable::Goal::AtMost, 0);
}
