#include "tests/tty/win32/HeldThreads.h"

#include <tlhelp32.h>

CHeldThreads::CHeldThreads(DWORD nPid) {
    const CUniqueHandle hSnapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!hSnapshot.IsValid()) {
        return;
    }
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = ::Thread32First(hSnapshot.Get(), &entry); bMore;
         bMore = ::Thread32Next(hSnapshot.Get(), &entry)) {
        if (entry.th32OwnerProcessID != nPid) {
            continue;
        }
        CUniqueHandle hThread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
        if (hThread.IsValid() && ::SuspendThread(hThread.Get()) != static_cast<DWORD>(-1)) {
            m_threads.push_back(std::move(hThread));
        }
    }
}

CHeldThreads::~CHeldThreads() {
    for (const CUniqueHandle& hThread : m_threads) {
        ::ResumeThread(hThread.Get());
    }
}
