#pragma once

#include "platform/posix/UniqueFd.h"

#include <string>
#include <sys/types.h>

// The listening socket of one virtual bridge, NAME.sock in the bridges' folder. A name
// held by a running bridge is refused; one left by a bridge that was killed is taken over.
class CBridgeSocket {
public:
    CBridgeSocket() = default;
    CBridgeSocket(CBridgeSocket&&) = default;
    CBridgeSocket& operator=(CBridgeSocket&&) = default;
    ~CBridgeSocket() { Remove(); }

    // False with a message naming the path and the system's reason.
    bool Listen(const std::string& strDir, const std::string& strName, std::string& strError);
    // Unlinks the socket (if it is still this bridge's) and stops listening: new walks no
    // longer find the bridge.
    void Remove();

    int Fd() const { return m_fd.Get(); }
    const std::string& Path() const { return m_strPath; }

private:
    CUniqueFd m_fd;
    std::string m_strPath;
    dev_t m_nDev = 0;
    ino_t m_nIno = 0;
};
