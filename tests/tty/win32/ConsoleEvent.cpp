#include "tests/tty/win32/ConsoleEvent.h"

#include <tlhelp32.h>

#include <cwchar>

namespace {

// Where a module is loaded in another process: kernel32 is at the same address in every
// process of a session on Windows, but nothing promises it.
BYTE* ModuleBaseIn(DWORD nPid, const wchar_t* pszModule) {
    const CUniqueHandle hSnapshot(
        ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, nPid));
    if (!hSnapshot.IsValid()) {
        return nullptr;
    }
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = ::Module32FirstW(hSnapshot.Get(), &entry); bMore;
         bMore = ::Module32NextW(hSnapshot.Get(), &entry)) {
        if (::_wcsicmp(entry.szModule, pszModule) == 0) {
            return entry.modBaseAddr;
        }
    }
    return nullptr;
}

} // namespace

CUniqueHandle StartConsoleEvent(DWORD nPid, DWORD nEvent) {
    const HMODULE hKernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto* pRoutine = reinterpret_cast<const BYTE*>(
        reinterpret_cast<void*>(::GetProcAddress(hKernel, "CtrlRoutine")));
    BYTE* const pTheirBase = ModuleBaseIn(nPid, L"kernel32.dll");
    if (pRoutine == nullptr || pTheirBase == nullptr) {
        return {};
    }
    const auto* const pOurBase = reinterpret_cast<const BYTE*>(hKernel);
    const CUniqueHandle hProcess(::OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                                   PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                                   PROCESS_VM_WRITE,
                                               FALSE, nPid));
    if (!hProcess.IsValid()) {
        return {};
    }
    const auto pTheirRoutine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(pTheirBase + (pRoutine - pOurBase)));
    return CUniqueHandle(
        ::CreateRemoteThread(hProcess.Get(), nullptr, 0, pTheirRoutine,
                             reinterpret_cast<void*>(static_cast<DWORD_PTR>(nEvent)), 0, nullptr));
}
