/*
 * Connects a TCP client to a port on the loopback address and, when collecting, drains it on a
 * thread of its own into m_received, which m_mutex guards. A failed socket or connection does not
 * throw but leaves Valid() false, so callers check that before Write().
 */
#include "tests/support/win32/TcpEnd.h"

#include <stdexcept>

CTcpEnd::CTcpEnd(const std::string& port, bool bCollect) {
    WSADATA data{};
    m_bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET) {
        return;
    }
    // One that never reads holds little, as a terminal does: set before the connection, as
    // it sets the window the bridge may fill.
    constexpr int kSilentReceiveBytes = 4096;
    if (!bCollect) {
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF,
                     reinterpret_cast<const char*>(&kSilentReceiveBytes),
                     sizeof(kSilentReceiveBytes));
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(std::stoul(port)));
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    m_bConnected =
        ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (m_bConnected && bCollect) {
        m_collector = std::thread([this] { Collect(); });
    }
}

CTcpEnd::~CTcpEnd() {
    // Ends the collector's recv; then the socket goes.
    ::shutdown(m_socket, SD_BOTH);
    // The thread is joined before the socket is closed, so that its recv cannot run on a handle
    // the system has since given to another socket.
    if (m_collector.joinable()) {
        m_collector.join();
    }
    ::closesocket(m_socket);
    if (m_bStarted) {
        ::WSACleanup();
    }
}

void CTcpEnd::Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t nSent = 0;
    // send may take only part of the bytes, so each round goes on from nSent.
    while (nSent < bytes.size()) {
        const int n = ::send(m_socket, reinterpret_cast<const char*>(bytes.data() + nSent),
                             static_cast<int>(bytes.size() - nSent), 0);
        if (n <= 0) {
            throw std::runtime_error("the far end cannot send: error " +
                                     std::to_string(::WSAGetLastError()));
        }
        nSent += static_cast<std::size_t>(n);
    }
}

std::size_t CTcpEnd::Waiting() const {
    u_long nWaiting = 0;
    return ::ioctlsocket(m_socket, FIONREAD, &nWaiting) == 0 ? nWaiting : 0;
}

std::vector<std::uint8_t> CTcpEnd::Received() {
    const std::lock_guard lock(m_mutex);
    return m_received;
}

void CTcpEnd::Collect() {
    char buffer[4096];
    for (;;) {
        const int n = ::recv(m_socket, buffer, sizeof(buffer), 0);
        // Zero means the peer has closed its side, a negative value an error; both end the thread.
        if (n <= 0) {
            return;
        }
        // Locked only after recv returns, so Received() does not wait for the network.
        const std::lock_guard lock(m_mutex);
        m_received.insert(m_received.end(), buffer, buffer + n);
    }
}
