#include "dorvel/win32/PipeListener.h"

#include "dorvel/win32/WinText.h"

bool CPipeListener::Listen(const std::wstring& strPipe, std::string& strError) {
    m_strPipe = strPipe;
    return m_security.Make(strError) && WaitForClient(true, strError);
}

bool CPipeListener::WaitForClient(bool bFirst, std::string& strError) {
    BOOL bConnected = FALSE;
    do {
        if (!CreateInstance(bFirst, strError)) {
            return false;
        }
        bConnected = ::ConnectNamedPipe(m_hPipe.Get(), m_connect.Prepare());
        // A client that came and went between the creation and this call (a walk's count
        // opens and closes at once) leaves an instance that no one can use: another takes
        // its place.
    } while (!bConnected && ::GetLastError() == ERROR_NO_DATA);
    // A client that came between the creation and this call is connected already.
    m_bConnectedEarly = !bConnected && ::GetLastError() == ERROR_PIPE_CONNECTED;
    if (m_bConnectedEarly) {
        ::SetEvent(m_connect.Event());
        m_connect.Started(TRUE);
        return true;
    }
    if (!m_connect.Started(bConnected)) {
        strError = "cannot wait for clients on " + Narrow(m_strPipe) + ": " +
                   SystemReason(::GetLastError());
        return false;
    }
    return true;
}

bool CPipeListener::CreateInstance(bool bFirst, std::string& strError) {
    // An instance left by a client that went is closed first, so that the first instance
    // of the name can be made again.
    m_hPipe.Reset();
    const DWORD nOpenMode =
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (bFirst ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    m_hPipe = CUniqueHandle(::CreateNamedPipeW(
        m_strPipe.c_str(), nOpenMode,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, 0, 0, 0, m_security.Attributes()));
    if (!m_hPipe.IsValid() || !m_connect.IsValid()) {
        strError =
            "cannot create the pipe " + Narrow(m_strPipe) + ": " + SystemReason(::GetLastError());
        return false;
    }
    return true;
}

CUniqueHandle CPipeListener::Accept(std::string& strError) {
    CUniqueHandle hClient = std::move(m_hPipe);
    // An early client's event was set by hand: there is no result of the system's to take.
    if (m_bConnectedEarly) {
        m_connect.Forget();
    } else if (!m_connect.Finish(hClient.Get()).bOk) {
        hClient.Reset();
    }
    if (!WaitForClient(false, strError)) {
        m_hPipe.Reset();
    }
    return hClient;
}

void CPipeListener::Close() {
    if (m_bConnectedEarly) {
        m_connect.Forget();
    } else {
        m_connect.Cancel(m_hPipe.Get());
    }
    m_hPipe.Reset();
}
