/*
 * Lets a test look at the options of a server's accepted socket when the server runs in the same
 * process. It tries descriptor numbers until one has the client's port as its IPv4 peer, then
 * reads that socket's no-delay flag and send buffer size.
 */
#include "tests/platform/ServerSideSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

std::optional<ServerSideSocket> ServerSideOf(std::uint16_t nClientPort) {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t nPeerLength = sizeof peer;
        // getpeername fails for numbers that are closed, not sockets or not connected, so those
        // are passed over.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &nPeerLength) != 0 ||
            peer.sin_family != AF_INET || ntohs(peer.sin_port) != nClientPort) {
            continue;
        }
        int nNoDelay = 0;
        socklen_t nLength = sizeof nNoDelay;
        int nSendBuffer = 0;
        socklen_t nBufferLength = sizeof nSendBuffer;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, &nLength) != 0 ||
            ::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &nSendBuffer, &nBufferLength) != 0) {
            return std::nullopt;
        }
        // Linux tells twice the size set, the part it keeps for its own bookkeeping counted.
        return ServerSideSocket{nNoDelay != 0, nSendBuffer / 2};
    }
    return std::nullopt;
}

std::string AddressInUseReason() {
    return "Address already in use";
}
