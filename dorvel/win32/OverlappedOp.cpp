/*
 * Tracks one overlapped call with a manual-reset event and a pending flag. The order is Prepare(),
 * the system call, Started() with its result, then Finish() once Done() is true, or Cancel() to
 * abandon it.
 */
#include "dorvel/win32/OverlappedOp.h"

COverlappedOp::COverlappedOp() : m_hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

bool COverlappedOp::Done() const {
    return m_bPending && ::WaitForSingleObject(m_hEvent.Get(), 0) == WAIT_OBJECT_0;
}

OVERLAPPED* COverlappedOp::Prepare() {
    m_overlapped = {};
    m_overlapped.hEvent = m_hEvent.Get();
    ::ResetEvent(m_hEvent.Get());
    return &m_overlapped;
}

bool COverlappedOp::Started(BOOL bResult) {
    const DWORD nError = bResult ? ERROR_SUCCESS : ::GetLastError();
    // A message longer than the buffer also completes, with its rest left to read.
    m_bPending = bResult || nError == ERROR_IO_PENDING || nError == ERROR_MORE_DATA;
    ::SetLastError(nError);
    return m_bPending;
}

COverlappedOp::Result COverlappedOp::Finish(HANDLE hFile) {
    Result result;
    result.bOk = ::GetOverlappedResult(hFile, &m_overlapped, &result.nBytes, FALSE) != FALSE;
    result.nError = result.bOk ? ERROR_SUCCESS : ::GetLastError();
    // ERROR_IO_INCOMPLETE means the system still uses m_overlapped, so the operation stays pending
    // and Finish() may be called again; another failure, ERROR_MORE_DATA included, ends it.
    if (result.nError != ERROR_IO_INCOMPLETE) {
        m_bPending = false;
    }
    return result;
}

void COverlappedOp::Cancel(HANDLE hFile) {
    if (!m_bPending) {
        return;
    }
    ::CancelIoEx(hFile, &m_overlapped);
    DWORD nBytes = 0;
    ::GetOverlappedResult(hFile, &m_overlapped, &nBytes, TRUE);
    m_bPending = false;
}
