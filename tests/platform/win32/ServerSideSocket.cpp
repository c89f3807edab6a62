#include "tests/platform/ServerSideSocket.h"

#include "platform/FileNames.h"
#include "platform/SystemError.h"

#include <winsock2.h>
#include <ws2tcpip.h>

std::optional<ServerSideSocket> ServerSideOf(std::uint16_t nClientPort) {
    // A socket is a handle of the process, and handles are multiples of 4.
    for (UINT_PTR nHandle = 4; nHandle < 16384; nHandle += 4) {
        const auto socket = static_cast<SOCKET>(nHandle);
        sockaddr_in peer{};
        int nPeerLength = sizeof peer;
        if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &nPeerLength) != 0 ||
            peer.sin_family != AF_INET || ::ntohs(peer.sin_port) != nClientPort) {
            continue;
        }
        BOOL bNoDelay = FALSE;
        int nLength = sizeof bNoDelay;
        int nSendBuffer = 0;
        int nBufferLength = sizeof nSendBuffer;
        if (::getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&bNoDelay),
                         &nLength) != 0 ||
            ::getsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&nSendBuffer),
                         &nBufferLength) != 0) {
            return std::nullopt;
        }
        return ServerSideSocket{bNoDelay != FALSE, nSendBuffer};
    }
    return std::nullopt;
}

// Whatever the system says for the code: the text differs between Windows and Wine.
std::string AddressInUseReason() {
    return ToNativeFileName(SystemErrorText(WSAEADDRINUSE));
}
