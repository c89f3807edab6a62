#include "platform/TcpServer.h"

#include "platform/FileNames.h"
#include "platform/SystemError.h"
#include "platform/TcpEndpoint.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <utility>

namespace {

// Connections that may wait to be accepted; more are refused by the system until the loop
// takes them.
constexpr int kListenBacklog = 8;
// What may wait in the system for a client that does not read: as on Linux, enough to
// keep a link across the world busy at the fastest UART rate, and no more.
constexpr int kClientSendBuffer = 64 * 1024;

std::string SocketReason(int nError) {
    return ToNativeFileName(SystemErrorText(nError));
}

int ClampedLength(std::size_t nSize) {
    return static_cast<int>(std::min<std::size_t>(nSize, INT_MAX));
}

std::string EndpointText(const sockaddr_storage& address) {
    std::array<char, INET6_ADDRSTRLEN> szHost{};
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, szHost.data(), szHost.size());
        return TcpEndpointText(szHost.data(), ::ntohs(in6.sin6_port));
    }
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &in4.sin_addr, szHost.data(), szHost.size());
    return TcpEndpointText(szHost.data(), ::ntohs(in4.sin_port));
}

// Winsock's start and end for one server's life: each WSAStartup counts, and the last
// WSACleanup ends the library for the process.
class CWinsock {
public:
    CWinsock() {
        WSADATA data{};
        m_nError = ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~CWinsock() {
        if (m_nError == 0) {
            ::WSACleanup();
        }
    }
    CWinsock(const CWinsock&) = delete;
    CWinsock& operator=(const CWinsock&) = delete;
    int Error() const { return m_nError; }

private:
    int m_nError = 0;
};

// Owns one socket and closes it on every path.
class CUniqueSocket {
public:
    CUniqueSocket() = default;
    explicit CUniqueSocket(SOCKET socket) : m_socket(socket) {}
    CUniqueSocket(CUniqueSocket&& other) noexcept
        : m_socket(std::exchange(other.m_socket, INVALID_SOCKET)) {}
    CUniqueSocket& operator=(CUniqueSocket&& other) noexcept {
        Reset(std::exchange(other.m_socket, INVALID_SOCKET));
        return *this;
    }
    CUniqueSocket(const CUniqueSocket&) = delete;
    CUniqueSocket& operator=(const CUniqueSocket&) = delete;
    ~CUniqueSocket() { Reset(); }

    SOCKET Get() const { return m_socket; }
    bool IsValid() const { return m_socket != INVALID_SOCKET; }
    void Reset(SOCKET socket = INVALID_SOCKET) {
        if (IsValid()) {
            ::closesocket(m_socket);
        }
        m_socket = socket;
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
};

// Owns one event of Winsock's.
class CUniqueWsaEvent {
public:
    CUniqueWsaEvent() : m_hEvent(::WSACreateEvent()) {}
    ~CUniqueWsaEvent() {
        if (IsValid()) {
            ::WSACloseEvent(m_hEvent);
        }
    }
    CUniqueWsaEvent(const CUniqueWsaEvent&) = delete;
    CUniqueWsaEvent& operator=(const CUniqueWsaEvent&) = delete;
    WSAEVENT Get() const { return m_hEvent; }
    bool IsValid() const { return m_hEvent != WSA_INVALID_EVENT; }

private:
    WSAEVENT m_hEvent;
};

// A receive or send that failed for a reason other than a full or empty socket: the
// connection is reset or broken.
bool IsGone(int nCount) {
    return nCount == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK;
}

// Winsock tells a socket's news once, as an edge (WSAEventSelect): FD_READ again only after
// a recv, FD_WRITE only after a send that found the socket full, FD_CLOSE once. The caller
// waits for levels, as poll gives them, so the news is kept here until it is acted on. Each
// socket has an event of its own, so that taking one socket's news never resets the other's.
class CWin32TcpServer final : public CTcpServer {
public:
    CWin32TcpServer(std::unique_ptr<CWinsock> pWinsock, CUniqueSocket listener)
        : m_pWinsock(std::move(pWinsock)), m_listener(std::move(listener)) {}

    bool Watch(std::string& strError) {
        if (!m_listenerEvent.IsValid() || !m_clientEvent.IsValid() ||
            ::WSAEventSelect(m_listener.Get(), m_listenerEvent.Get(), FD_ACCEPT) != 0) {
            strError = SocketReason(::WSAGetLastError());
            return false;
        }
        return true;
    }

    std::string ListenEndpoint() const override {
        sockaddr_storage address{};
        int nLength = sizeof address;
        if (::getsockname(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
            return {};
        }
        return EndpointText(address);
    }

    TcpReadiness Wait(const CWakeEvent& wake, bool bWantRead, bool bWantWrite,
                      int nTimeoutMs) override {
        // News kept from an earlier wait is ready now: the wait only looks.
        const bool bKeptNews = m_bConnecting || (bWantRead && (m_bReadable || m_bClosed)) ||
                               (bWantWrite && m_bWritable);
        const std::array<HANDLE, 3> handles{wake.Handle(), m_listenerEvent.Get(),
                                            m_clientEvent.Get()};
        const DWORD nCount = m_client.IsValid() ? 3 : 2;
        const DWORD dwTimeout = bKeptNews        ? 0
                                : nTimeoutMs < 0 ? INFINITE
                                                 : static_cast<DWORD>(nTimeoutMs);
        const DWORD dwWait = ::WaitForMultipleObjects(nCount, handles.data(), FALSE, dwTimeout);
        TcpReadiness ready;
        if (dwWait == WAIT_FAILED) {
            return ready;
        }
        ready.bWoken = ::WaitForSingleObject(wake.Handle(), 0) == WAIT_OBJECT_0;
        TakeNews();
        ready.bConnecting = m_bConnecting;
        // A close or an error is read as the client's leaving, whether or not reading was
        // asked for, as poll tells a hang-up.
        ready.bReadable = m_bClosed || (bWantRead && m_bReadable);
        ready.bWritable = bWantWrite && m_bWritable;
        return ready;
    }

    ETcpAccept AcceptWaiting(std::string_view strBusyLine) override {
        m_bConnecting = false;
        sockaddr_storage address{};
        int nLength = sizeof address;
        // accept posts FD_ACCEPT again while more connections wait.
        CUniqueSocket socket(
            ::accept(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), &nLength));
        if (!socket.IsValid()) {
            // Nothing waits any more (the peer gave up), or the system ran short: either way
            // the client there is keeps being served.
            return ETcpAccept::None;
        }
        // An accepted socket takes on the listener's event and news; it gets its own, or
        // none: it stays non-blocking either way.
        ::WSAEventSelect(socket.Get(), nullptr, 0);
        if (m_client.IsValid()) {
            Refuse(socket.Get(), strBusyLine);
            return ETcpAccept::Refused;
        }
        const BOOL bOn = TRUE;
        ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bOn),
                     sizeof bOn);
        ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDBUF,
                     reinterpret_cast<const char*>(&kClientSendBuffer), sizeof kClientSendBuffer);
        if (::WSAEventSelect(socket.Get(), m_clientEvent.Get(), FD_READ | FD_WRITE | FD_CLOSE) !=
            0) {
            return ETcpAccept::None;
        }
        m_client = std::move(socket);
        m_strClient = EndpointText(address);
        // A new connection can be written at once; Winsock's first FD_WRITE says so too.
        m_bWritable = true;
        m_bReadable = false;
        m_bClosed = false;
        return ETcpAccept::Accepted;
    }

    bool HasClient() const override { return m_client.IsValid(); }
    std::string ClientEndpoint() const override { return m_strClient; }

    TcpTransfer Receive(std::span<std::uint8_t> buffer) override {
        if (!m_client.IsValid()) {
            return {0, true};
        }
        // recv posts FD_READ again while bytes remain.
        m_bReadable = false;
        const int nCount = ::recv(m_client.Get(), reinterpret_cast<char*>(buffer.data()),
                                  ClampedLength(buffer.size()), 0);
        // 0 from a buffer with room is the client's end of stream.
        if (IsGone(nCount) || (nCount == 0 && !buffer.empty())) {
            DropClient();
            return {0, true};
        }
        return {nCount > 0 ? static_cast<std::size_t>(nCount) : 0, false};
    }

    // Another thread may send while the owner waits (see CTcpServer::Send): a send changes
    // only m_bWritable, which the wait reads, and it is cleared before each send, so that
    // an FD_WRITE that the wait takes after a full socket's send is never undone.
    TcpTransfer Send(std::span<const std::uint8_t> bytes) override {
        if (!m_client.IsValid()) {
            return {0, true};
        }
        // Until the socket is full: only a send that finds it so brings FD_WRITE back.
        std::size_t nSent = 0;
        while (nSent < bytes.size()) {
            const std::span<const std::uint8_t> rest = bytes.subspan(nSent);
            m_bWritable = false;
            const int nCount = ::send(m_client.Get(), reinterpret_cast<const char*>(rest.data()),
                                      ClampedLength(rest.size()), 0);
            if (IsGone(nCount)) {
                return {0, true}; // the owner drops the client
            }
            if (nCount == SOCKET_ERROR) {
                break;
            }
            m_bWritable = true;
            nSent += static_cast<std::size_t>(nCount);
        }
        return {nSent, false};
    }

    void DropClient() override {
        m_client.Reset();
        m_strClient.clear();
        m_bReadable = false;
        m_bWritable = false;
        m_bClosed = false;
        ::WSAResetEvent(m_clientEvent.Get());
    }

private:
    // Takes both sockets' news, which resets their events, into what is kept.
    void TakeNews() {
        WSANETWORKEVENTS news{};
        if (::WSAEnumNetworkEvents(m_listener.Get(), m_listenerEvent.Get(), &news) == 0 &&
            (news.lNetworkEvents & FD_ACCEPT) != 0) {
            m_bConnecting = true;
        }
        if (!m_client.IsValid()) {
            return;
        }
        news = {};
        if (::WSAEnumNetworkEvents(m_client.Get(), m_clientEvent.Get(), &news) != 0) {
            m_bClosed = true; // the socket itself failed: Receive finds the client gone
            return;
        }
        m_bReadable = m_bReadable || (news.lNetworkEvents & FD_READ) != 0;
        if ((news.lNetworkEvents & FD_WRITE) != 0) {
            m_bWritable = true;
        }
        m_bClosed = m_bClosed || (news.lNetworkEvents & FD_CLOSE) != 0;
    }

    // The busy line fits the empty send buffer of a new connection. What the newcomer sent
    // already (a Telnet client's options) is read away before the close: a close with
    // unread bytes resets the connection, and Windows drops what a peer has received on a
    // reset, so the newcomer would lose the line.
    static void Refuse(SOCKET socket, std::string_view strBusyLine) {
        ::send(socket, strBusyLine.data(), ClampedLength(strBusyLine.size()), 0);
        ::shutdown(socket, SD_SEND);
        std::array<char, 512> discard{};
        int nReads = 16; // a bound, against a newcomer that keeps sending
        while (nReads-- > 0 && ::recv(socket, discard.data(), discard.size(), 0) > 0) {
        }
    }

    // First, so that Winsock ends after the sockets close.
    std::unique_ptr<CWinsock> m_pWinsock;
    CUniqueSocket m_listener;
    CUniqueWsaEvent m_listenerEvent;
    CUniqueSocket m_client;
    CUniqueWsaEvent m_clientEvent;
    std::string m_strClient;
    bool m_bConnecting = false; // FD_ACCEPT, until AcceptWaiting
    bool m_bReadable = false;   // FD_READ, until the next Receive
    // Since FD_WRITE or the accept, until a send finds the socket full; a send on another
    // thread writes it while the wait reads it.
    std::atomic<bool> m_bWritable{false};
    bool m_bClosed = false; // FD_CLOSE, or a failed socket: the client has left
};

} // namespace

std::unique_ptr<CTcpServer> CTcpServer::Listen(const std::string& strAddress, std::uint16_t nPort,
                                               std::string& strError) {
    const std::string strPort = std::to_string(nPort);
    const std::string strWhere = TcpEndpointText(strAddress, nPort);
    auto pWinsock = std::make_unique<CWinsock>();
    if (pWinsock->Error() != 0) {
        strError = "cannot listen on " + strWhere + ": " + SocketReason(pWinsock->Error());
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* pFound = nullptr;
    if (const int nError = ::getaddrinfo(strAddress.c_str(), strPort.c_str(), &hints, &pFound);
        nError != 0) {
        strError = "cannot listen on " + strWhere + ": " + SocketReason(nError);
        return nullptr;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> found(pFound, &::freeaddrinfo);
    CUniqueSocket listener(::socket(found->ai_family, found->ai_socktype, found->ai_protocol));
    if (!listener.IsValid()) {
        strError = "cannot listen on " + strWhere + ": " + SocketReason(::WSAGetLastError());
        return nullptr;
    }
    // Windows lets another program bind a port that is listened on unless it is taken
    // exclusively; a port that a client of the last run holds in TIME_WAIT is free anyway.
    const BOOL bOn = TRUE;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                 reinterpret_cast<const char*>(&bOn), sizeof bOn);
    if (::bind(listener.Get(), found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0 ||
        ::listen(listener.Get(), kListenBacklog) != 0) {
        strError = "cannot listen on " + strWhere + ": " + SocketReason(::WSAGetLastError());
        return nullptr;
    }
    auto pServer = std::make_unique<CWin32TcpServer>(std::move(pWinsock), std::move(listener));
    if (std::string strReason; !pServer->Watch(strReason)) {
        strError = "cannot listen on " + strWhere + ": " + strReason;
        return nullptr;
    }
    return pServer;
}
