#pragma once

#include <cstddef>
#include <string>
#include <thread>

// The far end of a virtual bridge's UART as a device that answers requests of a fixed
// length: a thread of its own sends each request back as its answer once the request has
// come whole, as a device that parses a request does, so that a request through the
// bridge and its answer each take their time on the wire.
class CEchoFarEnd {
public:
    // The far end of a pseudo-terminal UART, opened raw.
    CEchoFarEnd(const std::string& strPath, std::size_t nRequestBytes);
    // A descriptor it owns: a connection to a TCP UART (virtual-bridge.exe --tcp), or -1.
    CEchoFarEnd(int fd, std::size_t nRequestBytes);
    ~CEchoFarEnd();
    CEchoFarEnd(const CEchoFarEnd&) = delete;
    CEchoFarEnd& operator=(const CEchoFarEnd&) = delete;

    // Whether the far end opened and the thread runs.
    bool Valid() const { return m_thread.joinable(); }

private:
    // Runs on the echo thread until the stop event.
    void Run() const;

    const std::size_t m_nRequestBytes;
    int m_fd = -1;
    int m_fdStop = -1;
    // Last, so that the thread starts after what it uses and ends before it.
    std::thread m_thread;
};
