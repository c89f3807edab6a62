#pragma once

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

// One overlapped operation at a time on a handle, with an event of its own that the
// bridge's loop waits on. Whether the system finished the call at once or later, the
// event is set and Finish() collects the result, so there is one path for both.
class COverlappedOp {
public:
    COverlappedOp();
    COverlappedOp(const COverlappedOp&) = delete;
    COverlappedOp& operator=(const COverlappedOp&) = delete;

    bool IsValid() const { return m_hEvent.IsValid(); }
    HANDLE Event() const { return m_hEvent.Get(); }
    bool Pending() const { return m_bPending; }
    bool Done() const;

    // Call with the started call's result: false when it failed at once (the error is
    // then GetLastError()'s), true when its result is to come.
    OVERLAPPED* Prepare();
    bool Started(BOOL bResult);

    struct Result {
        bool bOk = false;
        DWORD nBytes = 0;
        DWORD nError = 0;
    };
    // Collects a finished operation without waiting.
    Result Finish(HANDLE hFile);
    // Ends an operation still under way; returns once the system no longer uses it.
    void Cancel(HANDLE hFile);
    // For an operation that the caller completed itself (its event set by hand).
    void Forget() { m_bPending = false; }

private:
    CUniqueHandle m_hEvent;
    OVERLAPPED m_overlapped{};
    bool m_bPending = false;
};
