#include "bench/BenchTable.h"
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

} // namespace

void MeasureBridgeTty(CBenchTable& table) {
    std::fprintf(stderr, "bridge-tty at 115200 baud both ways for 10 s...\n");
    table.Add("bridge-tty, 115200 baud both ways", MeasureBothWays(), "% core",
              CBenchTable::Goal::AtMost, 1.0);
    std::fprintf(stderr, "bridge-tty from a full-speed bridge into a terminal, 310 KB...\n");
    const auto [dReportsPerSecond, dMissing] = MeasureFullSpeed();
    table.Add("bridge-tty, full-speed bridge to terminal", dReportsPerSecond, "reports/s",
              CBenchTable::Goal::AtLeast, 900);
    table.Add("bridge-tty, bytes missing or out of order", dMissing, "bytes",
              CBenchTable::Goal::AtMost, 0);
}
