/*
 * Measures and drives Wine from the Linux side. A CWineServer clears the prefix of an earlier
 * server, starts its own in the foreground and waits for it to work; its environment is then what
 * the programs run against it need. UseOf reads a process's running totals from /proc, so a caller
 * takes one before and one after a window and subtracts. CTcpFeeder connects to the port that
 * PortAtEnd found in a line of output, and sends paced bytes from its own thread until it is
 * destroyed.
 */
#include "bench/WineRig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// At 115200 baud a byte takes ten bits; the feeder writes every 10 ms at 99 % of that.
constexpr std::chrono::milliseconds kFeedPeriod{10};
// 115200 / 10 is 11520 bytes a second, or 115.2 in 10 ms; 99 % of that is 114.05.
constexpr std::size_t kFeedChunk = 114;

unsigned long long Switches(const std::filesystem::path& task) {
    std::ifstream status(task / "status");
    unsigned long long nTotal = 0;
    for (std::string line; std::getline(status, line);) {
        // Two tests, since the second name does not start with the first. A status file that can't
        // be opened adds nothing.
        if (line.starts_with("voluntary_ctxt_switches:") ||
            line.starts_with("nonvoluntary_ctxt_switches:")) {
            nTotal += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return nTotal;
}

// The wineserver has made its socket, and holds the prefix's lock, once it works in the
// folder of its socket.
bool ServerReady(int pid) {
    std::error_code error;
    const std::filesystem::path cwd =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
    // A link that can't be read counts as not ready, so the caller's loop just asks again.
    return !error && cwd.filename().string().starts_with("server-");
}

// Runs a command of Wine's in the prefix, its output nowhere.
bool RunInPrefix(const std::string& command) {
    const std::string line = "WINEPREFIX='" + kWinePrefix + "' WINEDEBUG=-all DISPLAY= " + command +
                             " >/dev/null 2>&1 </dev/null";
    return std::system(line.c_str()) == 0;
}

// "/tmp/a" becomes "Z:\tmp\a": Wine's Z: drive is by default the root of the file system.
std::string WindowsPath(const std::string& path) {
    std::string text = "Z:" + path;
    for (char& c : text) {
        c = c == '/' ? '\\' : c;
    }
    return text;
}

// A server left by a bench that was killed would be taken for ours, or hold the prefix.
bool NoServerLeft() {
    RunInPrefix("wineserver -k");
    // True whatever the command did: the value only lets the call stand in the constructor's
    // initialiser list.
    return true;
}

} // namespace

ProcessUse UseOf(int pid) {
    ProcessUse use;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
        unsigned long long nanoseconds = 0;
        if (std::ifstream(task.path() / "schedstat") >> nanoseconds) {
            use.seconds += static_cast<double>(nanoseconds) / 1e9;
        }
        use.nSwitches += Switches(task.path());
    }
    // The main thread's task id is the process's own pid.
    use.nMainSwitches = Switches(proc / "task" / std::to_string(pid));
    return use;
}

// Members are initialised in the order the class declares them, so m_bNoneLeft and m_env must be
// declared before m_server. With -f the server stays in the foreground, so m_server's pid is the
// server's own; -p keeps it up between clients.
CWineServer::CWineServer(const std::string& bridgeDir)
    : m_env{{"WINEPREFIX", kWinePrefix},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"DISPLAY", ""},
            {"DORVEL_VIRTUAL_DIR", WindowsPath(bridgeDir)}},
      m_bNoneLeft(NoServerLeft()), m_server("/usr/bin/wineserver", {"-p", "-f"}, m_env) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!ServerReady(m_server.Pid())) {
        // A server that exits early ends the wait before the 30 s are over; m_bReady is then not
        // set.
        if (std::chrono::steady_clock::now() > deadline || m_server.OutputEnded()) {
            std::fprintf(stderr, "tavrin_bench: the wineserver did not start\n");
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    // Wine's services start with the first program, and keep its output: a program of
    // their own starts them with none.
    RunInPrefix("wine cmd /c exit");
    m_bReady = true;
}

CWineServer::~CWineServer() {
    RunInPrefix("wineserver -k");
}

std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

std::optional<int> PortAtEnd(const std::string& line) {
    const std::string trimmed = Trimmed(line);
    const std::size_t colon = trimmed.rfind(':');
    // "attached host:4711\r" gives 4711; an empty line, or one that ends in its colon, gives no
    // port.
    if (colon == std::string::npos || colon + 1 == trimmed.size()) {
        return std::nullopt;
    }
    return std::atoi(trimmed.c_str() + colon + 1);
}

// Returns a connected socket that the caller must close, or -1.
int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    // Without this, small chunks could be held back and merged, which would spoil the pace.
    const int nOn = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
    return fd;
}

CTcpFeeder::CTcpFeeder(int port) : m_fd(ConnectLoopback(port)) {
    if (m_fd >= 0) {
        m_thread = std::thread([this] { Run(); });
    }
}

CTcpFeeder::~CTcpFeeder() {
    // The thread uses m_fd, so it is joined before the socket is closed. It was not started if the
    // connection failed.
    m_bStop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CTcpFeeder::Run() {
    std::vector<std::uint8_t> chunk(kFeedChunk);
    std::vector<std::uint8_t> drain(4096);
    std::uint64_t nWritten = 0;
    auto due = std::chrono::steady_clock::now();
    while (!m_bStop) {
        for (std::size_t i = 0; i < kFeedChunk; ++i) {
            // The count runs on across chunks, modulo 256: the second starts at 114, the third at
            // 228.
            chunk[i] = static_cast<std::uint8_t>(nWritten + i);
        }
        // MSG_NOSIGNAL turns a closed far end into an error that ends the thread, not a SIGPIPE
        // that would end the process.
        if (::send(m_fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) {
            return;
        }
        // Discards what the bridge sends back without waiting for more, so that it does not pile
        // up unread.
        while (::recv(m_fd, drain.data(), drain.size(), MSG_DONTWAIT) > 0) {
        }
        nWritten += kFeedChunk;
        // Counted from the last due time, not from now, so a late wake-up does not slow the
        // average rate.
        due += kFeedPeriod;
        std::this_thread::sleep_until(due);
    }
}
