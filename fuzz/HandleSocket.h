#pragma once

#include "platform/posix/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A handle's end of a virtual bridge's socket, as raw as any process of the user may
// hold it: whole packets, with descriptors attached at will.
class CHandleSocket {
public:
    // Aborts when the bridge does not take the connection.
    explicit CHandleSocket(const std::string& strSocketPath);

    // Sends one packet carrying these descriptors; waits while the bridge is busy.
    void Send(std::span<const std::uint8_t> bytes, std::span<const int> fds) const;
    // The next packet, or nothing when none comes within the timeout.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds timeout) const;
    void Close() { m_fd.Reset(); }

private:
    CUniqueFd m_fd;
};

// A connected pair of packet sockets: one end to send, the other to keep.
std::pair<CUniqueFd, CUniqueFd> MakePacketPair();

// A packet waiting on a socket, or nothing when none comes within the timeout.
std::optional<std::vector<std::uint8_t>> ReceivePacket(int nFd, std::chrono::milliseconds timeout);

// Whether the other end of the socket is closed by then.
bool WaitForHangUp(int nFd, std::chrono::milliseconds timeout);
