#pragma once

#include "bridge/TelnetFilter.h"

#include <chrono>
#include <cstdint>
#include <vector>

// A program's end of bridge-tty's RFC 2217 port, as a script's serial library holds it: a
// TCP connection to 127.0.0.1 with TCP_NODELAY, 0xFF doubled on the way out and Telnet
// taken out of what comes in. It leaves the server's offers unanswered, a client that
// never negotiates, since data flows before any agreement; a caller that sends COM-PORT-OPTION
// requests agrees to the option first with WriteTelnet. Write and Read may run on two
// threads at once; each on one thread only.
class CTelnetClientEnd {
public:
    explicit CTelnetClientEnd(int nPort);
    ~CTelnetClientEnd();
    CTelnetClientEnd(const CTelnetClientEnd&) = delete;
    CTelnetClientEnd& operator=(const CTelnetClientEnd&) = delete;

    bool Valid() const { return m_fd >= 0; }

    // Writes every byte as data, waiting for room as a blocking write would.
    void Write(const std::vector<std::uint8_t>& bytes);
    // Writes bytes as they stand: Telnet commands the caller made.
    void WriteTelnet(const std::vector<std::uint8_t>& vWire);
    // Reads data until nCount bytes have come or nothing has come for quiet.
    std::vector<std::uint8_t> Read(std::size_t nCount,
                                   std::chrono::milliseconds quiet = std::chrono::seconds(5));

private:
    int m_fd = -1;
    CTelnetFilter m_filter;
    // Data that came past what the last Read asked for, first in line for the next.
    std::vector<std::uint8_t> m_vAhead;
};
