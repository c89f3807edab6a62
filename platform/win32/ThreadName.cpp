#include "platform/Thread.h"

#include "platform/Module.h"

#include <string>

namespace {

// Windows 10 1607 and later; Windows 7, the oldest system the program runs on, lacks it.
using PFN_SetThreadDescription = HRESULT(WINAPI*)(HANDLE hThread, PCWSTR lpThreadDescription);

PFN_SetThreadDescription FindSetThreadDescription() {
    const HMODULE hKernel = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC pfn =
        hKernel != nullptr ? ::GetProcAddress(hKernel, "SetThreadDescription") : nullptr;
    // Through void (*)(), the one function type every other converts to without a warning.
    return reinterpret_cast<PFN_SetThreadDescription>(reinterpret_cast<void (*)()>(pfn));
}

} // namespace

void SetCurrentThreadName(const char* name) {
    static const PFN_SetThreadDescription pfnSetThreadDescription = FindSetThreadDescription();
    if (pfnSetThreadDescription == nullptr) {
        return;
    }
    // The names are ASCII.
    const std::string_view text(name);
    const std::wstring wide(text.begin(), text.end());
    pfnSetThreadDescription(::GetCurrentThread(), wide.c_str());
}
