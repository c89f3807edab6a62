// bridge-tty.exe under Wine, measured from outside as the Linux rows measure bridge-tty:
// the Windows build's programs in the bench's Wine prefix, with its own wineserver. The
// virtual bridge is virtual-bridge.exe --tcp, whose UART's far end (the device) is a TCP
// client of this process; the program's end is a client of bridge-tty.exe's RFC 2217 port,
// also of this process, over Wine's sockets, which are this machine's.
#include "bench/BenchTable.h"
#include "bench/EchoFarEnd.h"
#include "bench/Percentile.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/TtyExchanges.h"
#include "bench/WineRig.h"
#include "tests/support/ByteStream.h"
#include "tests/support/TelnetClientEnd.h"
#include "tests/support/TempDir.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Stands for a figure that was not taken. No measurement can give NaN, whereas 0 would read as a
// result, and under an AtMost goal of 0 even as a good one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The time over which AddBothWays takes processor use. The progress message in
// MeasureWineBridgeTty spells out the same 10 s, so the two change together.
constexpr auto kWindow = 10s;
const std::string kRowHead = "Under Wine: bridge-tty.exe rfc2217";

// The device: a connection to the TCP UART, written a byte at a time.
class CTcpDevice {
public:
    // A failed connection leaves -1 in m_fd, so Valid has to be asked before the first Write.
    explicit CTcpDevice(int port) : m_fd(ConnectLoopback(port)) {}
    ~CTcpDevice() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would hold the same descriptor, and the second destructor would close it again.
    CTcpDevice(const CTcpDevice&) = delete;
    CTcpDevice& operator=(const CTcpDevice&) = delete;
    bool Valid() const { return m_fd >= 0; }
    // Sends all the bytes, in as many calls as the socket needs: if 3 of 5 bytes are taken, the
    // next call starts at offset 3 with 2 left. A failed send ends the write without telling the
    // caller.
    void Write(const std::vector<std::uint8_t>& bytes) {
        for (std::size_t nDone = 0; nDone < bytes.size();) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE
            // would by default end the whole bench.
            const ssize_t nSent =
                ::send(m_fd, bytes.data() + nDone, bytes.size() - nDone, MSG_NOSIGNAL);
            if (nSent < 0) {
                return;
            }
            nDone += static_cast<std::size_t>(nSent);
        }
    }

private:
    int m_fd = -1;
};

// virtual-bridge.exe --tcp with bridge-tty.exe --rfc2217 on it, at 115200 baud 8N1; the
// ports are 0 until both are up.
struct WineTtyRig {
    // Starts the programs in the order they depend on each other: the bridge has to be attached
    // before bridge-tty.exe can find it. A failure at any step returns with both ports still 0,
    // which callers check instead of catching an error.
    explicit WineTtyRig(const CWineServer& server, bool bPace)
        : bridge(kWine,
                 bPace ? std::vector<std::string>{kWindowsBin + "/virtual-bridge.exe", "--tcp", "0",
                                                  "--pace", "--serial", "bench-tty"}
                       : std::vector<std::string>{kWindowsBin + "/virtual-bridge.exe", "--tcp", "0",
                                                  "--serial", "bench-tty"},
                 server.Env()) {
        // The bridge is given port 0, so the real number is known only from the end of the line it
        // prints.
        const std::optional<int> uart = PortAtEnd(bridge.WaitForLine("attached ", 0, 60s));
        if (!uart) {
            std::fprintf(stderr, "tavrin_bench: virtual-bridge.exe did not attach\n");
            return;
        }
        pTty = std::make_unique<CChildProcess>(
            kWine,
            std::vector<std::string>{kWindowsBin + "/bridge-tty.exe", "--baud", "115200",
                                     "--rfc2217", "127.0.0.1:0"},
            server.Env());
        const std::optional<int> listening = PortAtEnd(pTty->WaitForLine("listening ", 0, 60s));
        // A listening port is not enough: the bridge must also have reported 115200 8N1, or the
        // figures would be taken at settings other than those the rows name.
        if (!listening || bridge.WaitForLine("config 115200 8N1", 0, 30s).empty()) {
            std::fprintf(stderr, "tavrin_bench: bridge-tty.exe did not serve the bridge\n");
            return;
        }
        // Set last and together, so a nonzero nTtyPort means that nUartPort holds too and that
        // pTty is not null.
        nUartPort = *uart;
        nTtyPort = *listening;
    }

    // Declared before pTty and so destroyed after it: bridge-tty.exe goes first, while its bridge
    // is still there.
    CChildProcess bridge;
    std::unique_ptr<CChildProcess> pTty;
    int nUartPort = 0;
    int nTtyPort = 0;
};

// The inner block ends the connections and both programs before the figures are worked out. The
// rows are added even when nothing was measured, with what Percentile gives for an empty list.
void AddRoundTrip(CBenchTable& table, const CWineServer& server) {
    std::vector<double> ms;
    {
        const WineTtyRig rig(server, true);
        if (rig.nTtyPort != 0) {
            const CEchoFarEnd device(ConnectLoopback(rig.nUartPort), kRequestBytes);
            CTelnetClientEnd program(rig.nTtyPort);
            if (device.Valid() && program.Valid()) {
                ms = MeasureRoundTrips(program);
            }
        }
    }
    if (ms.empty()) {
        std::fprintf(stderr, "no round trips through bridge-tty.exe\n");
    }
    // The request and the answer each cross the wire once, hence twice the wire time, with one
    // poll on top. If WireMs gave 5.5 ms and kPollMs were 1, the floor would be 12 ms.
    const double dFloorMs = 2 * WireMs(kRequestBytes) + kPollMs;
    char note[240];
    std::snprintf(note, sizeof note,
                  "%s: %zu exchanges of %zu bytes each way at %u baud, paced: median %.2f ms, "
                  "worst %.2f ms; the floor %.2f ms",
                  kRowHead.c_str(), ms.size(), kRequestBytes, kBaud, Percentile(ms, 0.5),
                  Percentile(ms, 1.0), dFloorMs);
    table.AddNote(note);
    const std::string strRow =
        kRowHead + ", " + std::to_string(kRequestBytes) + " B request and answer at 115200 paced";
    table.Add(strRow + ", p50", Percentile(ms, 0.5), "ms", CBenchTable::Goal::Info);
    table.Add(strRow + ", p99", Percentile(ms, 0.99), "ms", CBenchTable::Goal::Info);
    table.Add(strRow + ", the wire's floor (its bits and a poll)", dFloorMs, "ms",
              CBenchTable::Goal::Info);
}

// Runs the bridge unpaced, so that the figure shows the delay of the programs and not the time of
// the byte's bits on a wire. That is why the floor below is a poll alone, without WireMs.
void AddSingleByte(CBenchTable& table, const CWineServer& server) {
    std::vector<double> ms;
    {
        const WineTtyRig rig(server, false);
        if (rig.nTtyPort != 0) {
            CTcpDevice device(rig.nUartPort);
            CTelnetClientEnd program(rig.nTtyPort);
            if (device.Valid() && program.Valid()) {
                ms = MeasureSingleBytes(device, program);
            }
        }
    }
    if (ms.empty()) {
        std::fprintf(stderr, "no bytes through bridge-tty.exe\n");
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "%s: %zu single bytes from the device, unpaced: median %.2f ms, worst %.2f ms",
                  kRowHead.c_str(), ms.size(), Percentile(ms, 0.5), Percentile(ms, 1.0));
    table.AddNote(note);
    const std::string strRow = kRowHead + ", one byte from the device to the program, unpaced";
    table.Add(strRow + ", p99", Percentile(ms, 0.99), "ms", CBenchTable::Goal::Info);
    table.Add(strRow + ", the wire's floor (a poll at the most)", kPollMs, "ms",
              CBenchTable::Goal::Info);
}

// Both directions at once at the wire's pace: the device sends at 99 % of 115200 baud and
// reads what comes, the program reads all and writes as fast as the paced bridge takes.
void AddBothWays(CBenchTable& table, const CWineServer& server) {
    // Both early returns below leave the function before the table is touched, so its row and note
    // come only from a full window.
    double dTty = kNaN;
    double dServer = kNaN;
    {
        const WineTtyRig rig(server, true);
        if (rig.nTtyPort == 0) {
            return;
        }
        const CTcpFeeder device(rig.nUartPort);
        CTelnetClientEnd program(rig.nTtyPort);
        if (!device.Valid() || !program.Valid()) {
            std::fprintf(stderr, "tavrin_bench: no ends for bridge-tty.exe's stream\n");
            return;
        }
        // Declared before the threads, which hold it by reference, so that it outlives them. The
        // lambdas take no stop token, so this flag is what ends their loops.
        std::atomic<bool> bStop{false};
        std::vector<std::jthread> threads;
        // Keeps the program's end drained; unread bytes would fill the buffers on the way and hold
        // up the stream being measured.
        threads.emplace_back([&] {
            while (!bStop) {
                program.Read(1024, 100ms);
            }
        });
        threads.emplace_back([&] {
            // nAt is the position in the stream, so the blocks follow on from each other: 0, 256,
            // 512 and so on.
            for (std::uint64_t nAt = 0; !bStop; nAt += 256) {
                program.Write(StreamBytes(nAt, 256));
            }
        });
        // Lets both streams get going first, so that the cost of starting them stays out of the
        // window.
        std::this_thread::sleep_for(1s);
        // UseOf counts from the start of the process, so the window's share is the difference of
        // two readings.
        const ProcessUse ttyBefore = UseOf(rig.pTty->Pid());
        const ProcessUse serverBefore = UseOf(server.Pid());
        const CStopwatch watch;
        std::this_thread::sleep_for(kWindow);
        // The time that really passed, since a sleep may last longer than asked.
        const double dSeconds = watch.Seconds();
        // For example, 0.25 s of processor time in 10 s is 2.5 % of a core. Threads busy on
        // several cores could bring it above 100.
        dTty = (UseOf(rig.pTty->Pid()).seconds - ttyBefore.seconds) / dSeconds * 100;
        // The wineserver works for the bridge as well, so its share cannot be put down to
        // bridge-tty.exe; it goes into the note and not into the row.
        dServer = (UseOf(server.Pid()).seconds - serverBefore.seconds) / dSeconds * 100;
        // Has to come before the threads are cleared: clearing joins them, and they run until they
        // see it.
        bStop = true;
        // Before the bridge goes: a write into a closed connection throws.
        threads.clear();
    }
    char note[240];
    std::snprintf(note, sizeof note,
                  "%s at 115200 baud both ways: the wineserver %.2f%% of a core in all, for "
                  "bridge-tty.exe and for the bridge",
                  kRowHead.c_str(), dServer);
    table.AddNote(note);
    table.Add(kRowHead + ", 115200 baud both ways", dTty, "% core", CBenchTable::Goal::Info);
}

} // namespace

void MeasureWineBridgeTty(CBenchTable& table) {
    // Wine keeps a prefix's registry in system.reg, so the file tells a prefix that has been set
    // up from a bare folder.
    if (!std::filesystem::exists(kWindowsBin + "/bridge-tty.exe") ||
        !std::filesystem::exists(kWinePrefix + "/system.reg")) {
        table.AddNote("No bridge-tty.exe or no Wine prefix in " TAVRIN_WINDOWS_BUILD_DIR
                      ": no bridge-tty figures under Wine (scripts/bench makes both)");
        // The row with no value keeps the missing run visible in the table.
        table.Add("Under Wine: bridge-tty.exe ran", kNaN, "", CBenchTable::Goal::AtMost, 0);
        return;
    }
    // Declared before the server, so that the folder is still there while the server and the
    // prefix's processes are ended.
    const CTempDir bridgeDir;
    const CWineServer server(bridgeDir.Path());
    if (!server.Ready()) {
        table.Add("Under Wine: bridge-tty.exe ran", kNaN, "", CBenchTable::Goal::AtMost, 0);
        return;
    }
    std::fprintf(stderr, "Under Wine: bridge-tty.exe, %d requests and answers at 115200...\n",
                 kExchanges);
    // The three measurements share the wineserver, but each starts and ends its own pair of
    // programs, one after the other.
    AddRoundTrip(table, server);
    std::fprintf(stderr, "Under Wine: bridge-tty.exe, %d single bytes from the device...\n",
                 kExchanges);
    AddSingleByte(table, server);
    std::fprintf(stderr, "Under Wine: bridge-tty.exe at 115200 baud both ways for 10 s...\n");
    AddBothWays(table, server);
}
