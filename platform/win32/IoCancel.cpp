#include "platform/win32/IoCancel.h"

#include <winternl.h>

#include <chrono>

namespace {

// FILE_MODE_INFORMATION's flags of a handle opened without FILE_FLAG_OVERLAPPED.
constexpr ULONG kSynchronousIoAlert = 0x10;
constexpr ULONG kSynchronousIoNonAlert = 0x20;
constexpr auto kFileModeInformation = static_cast<FILE_INFORMATION_CLASS>(16);

HANDLE CurrentThreadHandle() {
    // GetCurrentThread gives a pseudo-handle that means the caller in every thread.
    HANDLE hThread = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &hThread,
                      0, FALSE, DUPLICATE_SAME_ACCESS);
    return hThread;
}

} // namespace

bool IsOverlappedHandle(HANDLE hFile) {
    // The Windows API has no call for this; the file object's mode says it.
    IO_STATUS_BLOCK status{};
    ULONG nMode = 0;
    const NTSTATUS result =
        ::NtQueryInformationFile(hFile, &status, &nMode, sizeof nMode, kFileModeInformation);
    // A handle that cannot be asked is taken as synchronous: its I/O is then cancelled from
    // outside as well, which an overlapped handle's waits do not mind.
    return result == 0 && (nMode & (kSynchronousIoAlert | kSynchronousIoNonAlert)) == 0;
}

CSyncIoCanceller::CSyncIoCanceller(HANDLE hWake, int nTimeoutMs)
    : m_hThread(CurrentThreadHandle()) {
    const DWORD dwTimeout = nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs);
    ::RegisterWaitForSingleObject(&m_hWait, hWake, &CSyncIoCanceller::OnWake, this, dwTimeout,
                                  WT_EXECUTEONLYONCE);
}

CSyncIoCanceller::~CSyncIoCanceller() {
    {
        const std::lock_guard lock(m_mutex);
        m_bDone = true;
    }
    m_done.notify_all();
    if (m_hWait != nullptr) {
        // INVALID_HANDLE_VALUE: wait for a callback under way to return.
        ::UnregisterWaitEx(m_hWait, INVALID_HANDLE_VALUE);
    }
}

void CALLBACK CSyncIoCanceller::OnWake(PVOID pParam, BOOLEAN /*bTimedOut*/) {
    auto* pCanceller = static_cast<CSyncIoCanceller*>(pParam);
    std::unique_lock lock(pCanceller->m_mutex);
    while (!pCanceller->m_bDone) {
        ::CancelSynchronousIo(pCanceller->m_hThread.Get());
        pCanceller->m_done.wait_for(lock, std::chrono::milliseconds(1));
    }
}
