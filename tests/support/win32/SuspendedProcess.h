#pragma once

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

// Holds a process suspended, as a device that hangs: its pipes take connections, since
// the system completes them, but it answers none. It goes on when this ends.
class CSuspendedProcess {
public:
    explicit CSuspendedProcess(DWORD nPid)
        : m_hProcess(::OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, nPid)) {
        Call("NtSuspendProcess");
    }
    ~CSuspendedProcess() { Call("NtResumeProcess"); }
    CSuspendedProcess(const CSuspendedProcess&) = delete;
    CSuspendedProcess& operator=(const CSuspendedProcess&) = delete;

    bool Valid() const { return m_bSuspended; }

private:
    // ntdll's process calls, which no header of the SDK declares.
    void Call(const char* pszName) {
        using Fn = LONG(WINAPI*)(HANDLE);
        const auto pfn = reinterpret_cast<Fn>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), pszName)));
        m_bSuspended = m_hProcess.IsValid() && pfn != nullptr && pfn(m_hProcess.Get()) >= 0;
    }

    CUniqueHandle m_hProcess;
    bool m_bSuspended = false;
};
