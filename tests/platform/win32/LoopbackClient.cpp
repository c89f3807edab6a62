#include "tests/platform/LoopbackClient.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

// Winsock for the socket's life: each WSAStartup counts, the last WSACleanup ends it.
struct CLoopbackClient::CSocket {
    CSocket() { bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0; }
    ~CSocket() {
        // The socket is closed before WSACleanup, since the last cleanup ends Winsock for the
        // process.
        if (socket != INVALID_SOCKET) {
            ::closesocket(socket);
        }
        // Only a start that succeeded may be paired with a cleanup, or another user's count would
        // drop.
        if (bStarted) {
            ::WSACleanup();
        }
    }
    // A copy would close the same socket and give up the same start twice.
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    WSADATA data{};
    bool bStarted = false;
    SOCKET socket = INVALID_SOCKET;
};

CLoopbackClient::CLoopbackClient(std::uint16_t nPort) : m_pSocket(std::make_unique<CSocket>()) {
    m_pSocket->socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(nPort);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(m_pSocket->socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        ADD_FAILURE() << "connect: error " << ::WSAGetLastError();
    }
}

CLoopbackClient::~CLoopbackClient() = default;

std::uint16_t CLoopbackClient::LocalPort() const {
    sockaddr_in address{};
    int nLength = sizeof address;
    ::getsockname(m_pSocket->socket, reinterpret_cast<sockaddr*>(&address), &nLength);
    return ::ntohs(address.sin_port);
}

std::string CLoopbackClient::LocalEndpoint() const {
    return "127.0.0.1:" + std::to_string(LocalPort());
}

// Winsock takes an int length, so each call is capped at INT_MAX and the loop sends the rest. A
// short result means failure.
std::size_t CLoopbackClient::Send(std::span<const std::uint8_t> bytes) {
    std::size_t nSent = 0;
    while (nSent < bytes.size()) {
        const int nCount =
            ::send(m_pSocket->socket, reinterpret_cast<const char*>(bytes.data() + nSent),
                   static_cast<int>(std::min<std::size_t>(bytes.size() - nSent, INT_MAX)), 0);
        if (nCount <= 0) {
            break;
        }
        nSent += static_cast<std::size_t>(nCount);
    }
    return nSent;
}

// A closed or failed connection also counts as ready, so a receive must follow to tell.
bool CLoopbackClient::WaitReadable(int nTimeoutMs) {
    WSAPOLLFD pfd{m_pSocket->socket, POLLRDNORM, 0};
    return ::WSAPoll(&pfd, 1, nTimeoutMs) > 0;
}

// Returns 0 once the peer has closed and -1 on an error.
long CLoopbackClient::ReceiveSome(std::span<std::uint8_t> buffer) {
    return ::recv(m_pSocket->socket, reinterpret_cast<char*>(buffer.data()),
                  static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX)), 0);
}
