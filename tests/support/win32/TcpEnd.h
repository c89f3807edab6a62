#pragma once

#include <winsock2.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The far end of a virtual bridge's TCP UART, as a terminal program in raw mode holds it: a
// client on 127.0.0.1 whose writes arrive at the bridge. One that collects keeps what the
// bridge sends; one that does not never reads, so what the bridge sends piles up.
class CTcpEnd {
public:
    // port: the bridge's port, in decimal.
    explicit CTcpEnd(const std::string& port, bool bCollect = true);
    ~CTcpEnd();
    CTcpEnd(const CTcpEnd&) = delete;
    CTcpEnd& operator=(const CTcpEnd&) = delete;

    bool Valid() const { return m_bConnected; }
    void Write(const std::vector<std::uint8_t>& bytes);
    // Bytes that have arrived and wait to be read.
    std::size_t Waiting() const;
    // Everything received so far.
    std::vector<std::uint8_t> Received();

private:
    void Collect();

    bool m_bStarted = false;
    SOCKET m_socket = INVALID_SOCKET;
    bool m_bConnected = false;
    std::mutex m_mutex;
    std::vector<std::uint8_t> m_received;
    std::thread m_collector;
};
