#pragma once

#include "dorvel/win32/OverlappedOp.h"
#include "dorvel/win32/PipeSecurity.h"
#include "platform/win32/UniqueHandle.h"

#include <string>

// The listening end of one of a bridge's pipes: always one instance waiting for the next
// client, in message mode, for local clients only, that only the bridge's user may open. Its
// buffers are empty, so a write to a client completes only once the client has read it, and a
// client's write only once the bridge has: what is unread stays countable, as a HID driver's queue
// is.
class CPipeListener {
public:
    // False with a message naming the pipe and the system's reason. The first instance of
    // a name is created with FILE_FLAG_FIRST_PIPE_INSTANCE, so a name that another server
    // holds is refused where the system honours it.
    bool Listen(const std::wstring& strPipe, std::string& strError);

    HANDLE Event() const { return m_connect.Event(); }
    bool Ready() const { return m_connect.Done(); }
    // The instance a client has connected to; the next instance then waits. Invalid when
    // the connection failed (the client went at once); the listener goes on.
    CUniqueHandle Accept(std::string& strError);
    void Close();

private:
    bool WaitForClient(bool bFirst, std::string& strError);
    // A new instance of the pipe in m_hPipe; bFirst refuses a name that another bridge holds.
    bool CreateInstance(bool bFirst, std::string& strError);

    std::wstring m_strPipe;
    CPipeSecurity m_security;
    CUniqueHandle m_hPipe;
    COverlappedOp m_connect;
    bool m_bConnectedEarly = false;
};
