#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What each system tells of a TCP server in this process, for the server's tests.

// The options of the server's socket of a connection on the loopback, found by its peer:
// the client's local port. The server runs in the test's process, so its socket is
// among the process's own.
struct ServerSideSocket {
    bool bNoDelay = false;
    int nSendBufferBytes = 0; // as the server set it
};
std::optional<ServerSideSocket> ServerSideOf(std::uint16_t nClientPort);

// The system's reason for a port that another socket listens on, as a server's error
// message ends with it.
std::string AddressInUseReason();
