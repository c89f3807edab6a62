/*
 * Binds a Unix sequenced-packet socket at a given path for tests, listening only on request; a
 * failed bind or listen yields a default-constructed CUniqueFd.
 */
#include "tests/dorvel/posix/PlantedSocket.h"

#include <algorithm>
#include <sys/socket.h>
#include <sys/un.h>

CUniqueFd BindSocketAt(const std::string& strPath, bool bListen) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::ranges::copy(strPath, address.sun_path);
    CUniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        (bListen && ::listen(fd.Get(), 8) != 0)) {
        return CUniqueFd();
    }
    return fd;
}
