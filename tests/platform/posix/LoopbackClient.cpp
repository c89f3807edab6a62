#include "tests/platform/LoopbackClient.h"

#include "platform/posix/UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

struct CLoopbackClient::CSocket {
    CUniqueFd fd;
};

CLoopbackClient::CLoopbackClient(std::uint16_t nPort) : m_pSocket(std::make_unique<CSocket>()) {
    m_pSocket->fd.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_pSocket->fd.Get(), reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) != 0) {
        ADD_FAILURE() << "connect: " << std::strerror(errno);
    }
}

// Defaulted here because destroying the unique_ptr needs CSocket to be a complete type.
CLoopbackClient::~CLoopbackClient() = default;

std::uint16_t CLoopbackClient::LocalPort() const {
    sockaddr_in address{};
    socklen_t nLength = sizeof address;
    ::getsockname(m_pSocket->fd.Get(), reinterpret_cast<sockaddr*>(&address), &nLength);
    return ntohs(address.sin_port);
}

std::string CLoopbackClient::LocalEndpoint() const {
    return "127.0.0.1:" + std::to_string(LocalPort());
}

// Repeats partial sends until all bytes are taken; a result below bytes.size() means the
// connection failed. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
std::size_t CLoopbackClient::Send(std::span<const std::uint8_t> bytes) {
    std::size_t nSent = 0;
    while (nSent < bytes.size()) {
        const ssize_t nCount =
            ::send(m_pSocket->fd.Get(), bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        if (nCount <= 0) {
            break;
        }
        nSent += static_cast<std::size_t>(nCount);
    }
    return nSent;
}

// A hang-up or error also makes poll return above 0, so true does not promise data.
bool CLoopbackClient::WaitReadable(int nTimeoutMs) {
    pollfd pfd{m_pSocket->fd.Get(), POLLIN, 0};
    return ::poll(&pfd, 1, nTimeoutMs) > 0;
}

// Blocks while nothing has come; 0 means the peer closed, -1 an error.
long CLoopbackClient::ReceiveSome(std::span<std::uint8_t> buffer) {
    return ::recv(m_pSocket->fd.Get(), buffer.data(), buffer.size(), 0);
}
