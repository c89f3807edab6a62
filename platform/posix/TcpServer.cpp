#include "platform/TcpServer.h"

#include "platform/TcpEndpoint.h"
#include "platform/posix/HandleFd.h"
#include "platform/posix/UniqueFd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

// Connections that may wait to be accepted; more are refused by the kernel until the
// loop takes them.
constexpr int kListenBacklog = 8;
// What may wait in the system for a client that does not read. The system would grow it to
// megabytes, minutes of a UART's bytes past the owner's own bound; this much still keeps a
// link across the world busy at the fastest UART rate.
constexpr int kClientSendBuffer = 64 * 1024;

std::string EndpointText(const sockaddr_storage& address) {
    std::array<char, INET6_ADDRSTRLEN> szHost{};
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, szHost.data(), szHost.size());
        return TcpEndpointText(szHost.data(), ntohs(in6.sin6_port));
    }
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &in4.sin_addr, szHost.data(), szHost.size());
    return TcpEndpointText(szHost.data(), ntohs(in4.sin_port));
}

std::string LocalEndpoint(int fd) {
    sockaddr_storage address{};
    socklen_t nLength = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
        return {};
    }
    return EndpointText(address);
}

// A receive or send that failed for a reason other than a full or empty socket: the
// connection is reset or broken.
bool IsGone(ssize_t nCount) {
    return nCount < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

class CPosixTcpServer final : public CTcpServer {
public:
    explicit CPosixTcpServer(CUniqueFd listener) : m_listener(std::move(listener)) {}

    std::string ListenEndpoint() const override { return LocalEndpoint(m_listener.Get()); }

    TcpReadiness Wait(const CWakeEvent& wake, bool bWantRead, bool bWantWrite,
                      int nTimeoutMs) override {
        const short nClientEvents =
            static_cast<short>((bWantRead ? POLLIN : 0) | (bWantWrite ? POLLOUT : 0));
        std::array<pollfd, 3> fds{{{WakeEventFd(wake), POLLIN, 0},
                                   {m_listener.Get(), POLLIN, 0},
                                   {m_client.Get(), nClientEvents, 0}}};
        // A negative descriptor is skipped by poll: without a client only two count.
        const nfds_t nCount = m_client.IsValid() ? 3 : 2;
        TcpReadiness ready;
        if (::poll(fds.data(), nCount, nTimeoutMs) <= 0) {
            return ready; // timed out, or interrupted by a signal the caller looks at
        }
        ready.bWoken = (fds[0].revents & POLLIN) != 0;
        ready.bConnecting = (fds[1].revents & POLLIN) != 0;
        // A hang-up or an error is read as the client's leaving; poll tells them even when
        // reading was not asked for.
        ready.bReadable = (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        ready.bWritable = (fds[2].revents & POLLOUT) != 0;
        return ready;
    }

    ETcpAccept AcceptWaiting(std::string_view strBusyLine) override {
        sockaddr_storage address{};
        socklen_t nLength = sizeof address;
        CUniqueFd fd(::accept4(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), &nLength,
                               SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.IsValid()) {
            // Nothing waits any more (the peer gave up), or descriptors ran out: either way
            // the clients there are keep being served.
            return ETcpAccept::None;
        }
        if (m_client.IsValid()) {
            Refuse(fd.Get(), strBusyLine);
            return ETcpAccept::Refused;
        }
        const int nOn = 1;
        ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDBUF, &kClientSendBuffer, sizeof kClientSendBuffer);
        m_client = std::move(fd);
        m_strClient = EndpointText(address);
        return ETcpAccept::Accepted;
    }

    bool HasClient() const override { return m_client.IsValid(); }
    std::string ClientEndpoint() const override { return m_strClient; }

    TcpTransfer Receive(std::span<std::uint8_t> buffer) override {
        if (!m_client.IsValid()) {
            return {0, true};
        }
        const ssize_t nCount = ::recv(m_client.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        // 0 from a buffer with room is the client's end of stream.
        if (IsGone(nCount) || (nCount == 0 && !buffer.empty())) {
            DropClient();
            return {0, true};
        }
        return {nCount > 0 ? static_cast<std::size_t>(nCount) : 0, false};
    }

    TcpTransfer Send(std::span<const std::uint8_t> bytes) override {
        if (!m_client.IsValid()) {
            return {0, true};
        }
        // MSG_NOSIGNAL: a client that left must not raise SIGPIPE in the whole process.
        const ssize_t nCount =
            ::send(m_client.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (IsGone(nCount)) {
            return {0, true};
        }
        return {nCount > 0 ? static_cast<std::size_t>(nCount) : 0, false};
    }

    void DropClient() override {
        m_client.Reset();
        m_strClient.clear();
    }

private:
    // The busy line fits the empty send buffer of a new connection. What the newcomer sent
    // already (a Telnet client's options) is read away before the close: a close with
    // unread bytes resets the connection (RFC 1122, 4.2.2.13), and a peer whose system
    // drops what it has received on a reset, as Windows does, would lose the line.
    static void Refuse(int fd, std::string_view strBusyLine) {
        [[maybe_unused]] const ssize_t nSent =
            ::send(fd, strBusyLine.data(), strBusyLine.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        std::array<std::uint8_t, 512> discard{};
        int nReads = 16; // a bound, against a newcomer that keeps sending
        while (nReads-- > 0 && ::recv(fd, discard.data(), discard.size(), MSG_DONTWAIT) > 0) {
        }
    }

    CUniqueFd m_listener;
    CUniqueFd m_client;
    std::string m_strClient;
};

std::string Failure(const std::string& strWhat) {
    return strWhat + ": " + std::strerror(errno);
}

} // namespace

std::unique_ptr<CTcpServer> CTcpServer::Listen(const std::string& strAddress, std::uint16_t nPort,
                                               std::string& strError) {
    const std::string strPort = std::to_string(nPort);
    const std::string strWhere = TcpEndpointText(strAddress, nPort);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* pFound = nullptr;
    if (const int nError = ::getaddrinfo(strAddress.c_str(), strPort.c_str(), &hints, &pFound);
        nError != 0) {
        strError = "cannot listen on " + strWhere + ": " + ::gai_strerror(nError);
        return nullptr;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> found(pFound, &::freeaddrinfo);
    CUniqueFd listener(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                found->ai_protocol));
    if (!listener.IsValid()) {
        strError = Failure("cannot listen on " + strWhere);
        return nullptr;
    }
    // A port that a client of the last run still holds in TIME_WAIT can be taken again at
    // once; another program listening there is still refused.
    const int nOn = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    if (::bind(listener.Get(), found->ai_addr, found->ai_addrlen) != 0 ||
        ::listen(listener.Get(), kListenBacklog) != 0) {
        strError = Failure("cannot listen on " + strWhere);
        return nullptr;
    }
    return std::make_unique<CPosixTcpServer>(std::move(listener));
}
