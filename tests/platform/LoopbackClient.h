#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A blocking TCP client on the loopback, as a program that opens a served port would be,
// for the tests of a TCP port on every system. Each system's part holds the socket
// (posix/, win32/); the reads that wait are the same on both.
class CLoopbackClient {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Long enough for anything on the loopback to have happened; no test waits it out.
    static constexpr int kPatienceMs = 5000;

    // Connects to 127.0.0.1:nPort; a failure of the test when it cannot.
    explicit CLoopbackClient(std::uint16_t nPort);
    ~CLoopbackClient();
    CLoopbackClient(const CLoopbackClient&) = delete;
    CLoopbackClient& operator=(const CLoopbackClient&) = delete;

    // Its own end, as a server names its client: "127.0.0.1:PORT".
    std::string LocalEndpoint() const;
    std::uint16_t LocalPort() const;
    // Sends all of the bytes, waiting while the socket is full; the count sent.
    std::size_t Send(std::span<const std::uint8_t> bytes);
    // Whether bytes, or the end of the connection, wait to be read within nTimeoutMs.
    bool WaitReadable(int nTimeoutMs);
    // nWanted bytes; fewer when the connection ends or the patience runs out first.
    Bytes ReadExactly(std::size_t nWanted);
    // Everything until the other end closes the connection, or the patience runs out.
    Bytes ReadToEnd();
    // Whether a read found the connection ended by the other end, closed or reset.
    bool HasEnded() const { return m_bEnded; }

private:
    // One receive of what is there, up to the buffer's size: the count, 0 at the end of
    // the connection, negative when it failed.
    long ReceiveSome(std::span<std::uint8_t> buffer);
    // Reads until nWanted bytes have come (all when 0), the end, or the patience.
    Bytes Read(std::size_t nWanted);

    struct CSocket;
    std::unique_ptr<CSocket> m_pSocket;
    bool m_bEnded = false;
};
