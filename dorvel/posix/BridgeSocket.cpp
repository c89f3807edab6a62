#include "dorvel/posix/BridgeSocket.h"

#include "dorvel/posix/VirtualBridgeDir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kListenBacklog = 64;

bool MakeAddress(const std::string& strPath, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (strPath.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::ranges::copy(strPath, address.sun_path);
    return true;
}

std::string Reason(const std::string& strWhat, const std::string& strPath) {
    return strWhat + ' ' + strPath + ": " + std::strerror(errno);
}

// Whether a bridge answers at strPath (so the name is taken).
bool Answers(const std::string& strPath) {
    sockaddr_un address{};
    CUniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid() || !MakeAddress(strPath, address)) {
        return false;
    }
    return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
           errno == EAGAIN;
}

} // namespace

bool CBridgeSocket::Listen(const std::string& strDir, const std::string& strName,
                           std::string& strError) {
    const std::string strPath = BridgeSocketPath(strDir, strName);
    sockaddr_un address{};
    if (!MakeAddress(strPath, address)) {
        strError = "cannot bind " + strPath + ": the path is too long for a socket";
        return false;
    }
    CUniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid()) {
        strError = Reason("cannot create the socket for", strPath);
        return false;
    }
    // Linux gives the socket file the mode of the socket's inode: only this user connects.
    ::fchmod(fd.Get(), 0600);
    const auto bind = [&] {
        return ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    };
    bool bBound = bind();
    int nError = errno;
    // A socket that nobody answers on is what a killed bridge leaves: take the name over.
    if (!bBound && nError == EADDRINUSE && !Answers(strPath)) {
        ::unlink(strPath.c_str());
        bBound = bind();
        nError = errno;
    }
    if (!bBound) {
        strError = "cannot bind " + strPath + ": " +
                   (nError == EADDRINUSE ? "a bridge named " + strName + " is already attached"
                                         : std::string(std::strerror(nError)));
        return false;
    }
    struct stat st {};
    if (::lstat(strPath.c_str(), &st) == 0) {
        m_nDev = st.st_dev;
        m_nIno = st.st_ino;
    }
    m_strPath = strPath;
    // Until listen, a walk finds the socket but cannot connect, and skips it.
    if (::listen(fd.Get(), kListenBacklog) != 0) {
        strError = Reason("cannot listen on", strPath);
        ::unlink(strPath.c_str());
        return false;
    }
    m_fd = std::move(fd);
    return true;
}

void CBridgeSocket::Remove() {
    if (!m_fd.IsValid()) {
        return;
    }
    struct stat st {};
    if (::lstat(m_strPath.c_str(), &st) == 0 && st.st_dev == m_nDev && st.st_ino == m_nIno) {
        ::unlink(m_strPath.c_str());
    }
    m_fd.Reset();
}
