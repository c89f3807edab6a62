#pragma once

#include "tests/support/ChildProcess.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What the figures under Wine share: the Windows build's programs, run in a Wine prefix of
// the bench's own (build-windows/bench/wineprefix) with a wineserver of the bench's own
// kept up for the run, on Wine's null driver, and what they are measured with.

inline const std::string kWindowsBin = TAVRIN_WINDOWS_BUILD_DIR "/bin";
inline const std::string kWinePrefix = TAVRIN_WINDOWS_BUILD_DIR "/bench/wineprefix";
inline const std::string kWine = "/usr/bin/wine";

// Processor time of a process's threads so far, from their schedstat, in seconds; and the
// context switches of the process and of its first thread.
struct ProcessUse {
    double seconds = 0;
    unsigned long long nSwitches = 0;
    unsigned long long nMainSwitches = 0;
};
ProcessUse UseOf(int pid);

// The bench's wineserver, up from construction (Ready) and ended with every process of
// the prefix, Wine's own services too, when it goes: they outlive the programs that
// started them, and would hold the bench's output open.
class CWineServer {
public:
    // Virtual bridges go in bridgeDir, a folder of this machine.
    explicit CWineServer(const std::string& bridgeDir);
    ~CWineServer();
    CWineServer(const CWineServer&) = delete;
    CWineServer& operator=(const CWineServer&) = delete;

    // False, said on standard error, when the server did not start.
    bool Ready() const { return m_bReady; }
    int Pid() const { return m_server.Pid(); }
    // The environment of the prefix's programs.
    const std::vector<std::pair<std::string, std::string>>& Env() const { return m_env; }

private:
    const std::vector<std::pair<std::string, std::string>> m_env;
    // Before the server: one left by a bench that was killed is ended first.
    const bool m_bNoneLeft;
    CChildProcess m_server;
    bool m_bReady = false;
};

// A line without its line break, which a Windows program's output ends with \r\n.
std::string Trimmed(std::string line);
// The port at the end of a line that ends with ADDR:PORT; empty when it has none.
std::optional<int> PortAtEnd(const std::string& line);
// A TCP connection to 127.0.0.1:port, blocking, with TCP_NODELAY; -1 when it failed.
int ConnectLoopback(int port);

// The far end of a virtual bridge's TCP UART, written by a thread of its own at 99 % of
// 115200 baud until the object goes; what the UART sends it is read away, so that the
// UART never waits for it.
class CTcpFeeder {
public:
    explicit CTcpFeeder(int port);
    ~CTcpFeeder();
    CTcpFeeder(const CTcpFeeder&) = delete;
    CTcpFeeder& operator=(const CTcpFeeder&) = delete;
    bool Valid() const { return m_thread.joinable(); }

private:
    // The feeder's thread.
    void Run();

    int m_fd = -1;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
