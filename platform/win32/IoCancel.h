#pragma once

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>

// Whether the handle was opened for overlapped I/O. A handle from the maker's library may
// have been opened either way; a read or write on a synchronous handle blocks in the call
// itself and can only be ended from outside (CSyncIoCanceller).
bool IsOverlappedHandle(HANDLE hFile);

// Ends the calling thread's synchronous read or write once hWake is signalled or nTimeoutMs
// milliseconds have passed (never when negative): a thread of the system's pool cancels it
// with CancelSynchronousIo, again each millisecond until the I/O has returned, since the
// cancel may come before the call has begun. The I/O then fails with
// ERROR_OPERATION_ABORTED, unless it completed first.
class CSyncIoCanceller {
public:
    CSyncIoCanceller(HANDLE hWake, int nTimeoutMs);
    // Returns once no cancel can come any more.
    ~CSyncIoCanceller();
    CSyncIoCanceller(const CSyncIoCanceller&) = delete;
    CSyncIoCanceller& operator=(const CSyncIoCanceller&) = delete;

private:
    // Runs on a thread of the pool.
    static void CALLBACK OnWake(PVOID pParam, BOOLEAN bTimedOut);

    CUniqueHandle m_hThread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false; // the I/O has returned; guarded by m_mutex
    HANDLE m_hWait = nullptr;
};
