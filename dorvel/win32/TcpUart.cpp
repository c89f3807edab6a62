#include "dorvel/win32/TcpUart.h"

#include "dorvel/win32/WinText.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

namespace {

// A socket's operation failed only for want of data or room.
bool WouldBlock() {
    return ::WSAGetLastError() == WSAEWOULDBLOCK;
}

// What the bridge's side of the socket holds for a client that has not read it yet: a few
// kilobytes, as a terminal's buffer holds, so that a client that stops reading holds the
// UART up soon, as a full terminal does, instead of after tens of kilobytes.
constexpr int kSendBufferBytes = 4096;

int ClampedLength(std::size_t nSize) {
    return static_cast<int>(std::min<std::size_t>(nSize, INT_MAX));
}

} // namespace

std::unique_ptr<CTcpUart> CTcpUart::Listen(std::uint16_t nPort, std::string& strError) {
    std::unique_ptr<CTcpUart> pUart(new CTcpUart());
    WSADATA data{};
    pUart->m_bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    pUart->m_hEvent = ::WSACreateEvent();
    pUart->m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(nPort);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    int nLength = sizeof(address);
    // Only this address: the far end of the UART is a program of this machine.
    if (!pUart->m_bStarted || pUart->m_hEvent == WSA_INVALID_EVENT ||
        pUart->m_listener == INVALID_SOCKET ||
        ::bind(pUart->m_listener, reinterpret_cast<const sockaddr*>(&address), nLength) != 0 ||
        ::listen(pUart->m_listener, 1) != 0 ||
        ::getsockname(pUart->m_listener, reinterpret_cast<sockaddr*>(&address), &nLength) != 0 ||
        ::WSAEventSelect(pUart->m_listener, pUart->m_hEvent, FD_ACCEPT) != 0) {
        strError = "cannot listen on 127.0.0.1:" + std::to_string(nPort) + ": " +
                   SystemReason(static_cast<DWORD>(::WSAGetLastError()));
        return nullptr;
    }
    pUart->m_strName = "tcp 127.0.0.1:" + std::to_string(::ntohs(address.sin_port));
    return pUart;
}

CTcpUart::~CTcpUart() {
    Disconnect();
    if (m_listener != INVALID_SOCKET) {
        ::closesocket(m_listener);
    }
    if (m_hEvent != WSA_INVALID_EVENT) {
        ::WSACloseEvent(m_hEvent);
    }
    if (m_bStarted) {
        ::WSACleanup();
    }
}

long CTcpUart::TakeNews() {
    WSANETWORKEVENTS news{};
    ::WSAEnumNetworkEvents(m_listener, m_hEvent, &news);
    if (m_client != INVALID_SOCKET) {
        ::WSAEnumNetworkEvents(m_client, m_hEvent, &news);
        return news.lNetworkEvents;
    }
    m_client = ::accept(m_listener, nullptr, nullptr);
    // A paced UART hands on its bytes a few at a time, as a wire does: each goes at once,
    // or the second waits for the far end's delayed acknowledgement of the first (40 ms
    // on Linux, 200 ms on Windows).
    const BOOL bNoDelay = TRUE;
    if (m_client != INVALID_SOCKET &&
        (::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay),
                      sizeof(bNoDelay)) != 0 ||
         ::setsockopt(m_client, SOL_SOCKET, SO_SNDBUF,
                      reinterpret_cast<const char*>(&kSendBufferBytes),
                      sizeof(kSendBufferBytes)) != 0 ||
         ::WSAEventSelect(m_client, m_hEvent, FD_READ | FD_WRITE | FD_CLOSE) != 0)) {
        Disconnect();
    }
    return news.lNetworkEvents;
}

void CTcpUart::Disconnect() {
    if (m_client != INVALID_SOCKET) {
        ::closesocket(m_client);
        m_client = INVALID_SOCKET;
    }
}

std::size_t CTcpUart::Send(std::span<const std::uint8_t> bytes) {
    TakeNews();
    if (m_client == INVALID_SOCKET) {
        return bytes.size();
    }
    const int nSent = ::send(m_client, reinterpret_cast<const char*>(bytes.data()),
                             ClampedLength(bytes.size()), 0);
    if (nSent >= 0) {
        return static_cast<std::size_t>(nSent);
    }
    if (WouldBlock()) {
        return 0;
    }
    // The client has gone: the line is open again.
    Disconnect();
    return bytes.size();
}

std::size_t CTcpUart::Receive(std::span<std::uint8_t> buffer) {
    // FD_WRITE comes once, when a send that would have blocked can go on: taken here, where
    // nothing is sent, it would leave bytes waiting for a wake-up that never comes. The
    // event is set again, so that the bridge's next round sends them.
    if ((TakeNews() & FD_WRITE) != 0) {
        ::WSASetEvent(m_hEvent);
    }
    if (m_client == INVALID_SOCKET || buffer.empty()) {
        return 0;
    }
    const int nRead =
        ::recv(m_client, reinterpret_cast<char*>(buffer.data()), ClampedLength(buffer.size()), 0);
    if (nRead > 0) {
        return static_cast<std::size_t>(nRead);
    }
    if (nRead < 0 && WouldBlock()) {
        return 0;
    }
    // End of stream or an error: the client has gone, and the next may come.
    Disconnect();
    TakeNews();
    return 0;
}
