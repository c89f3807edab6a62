#include "platform/Module.h"

#include "platform/SystemError.h"

#include <string>

namespace {
thread_local std::u16string t_lastLoadError;

const wchar_t* Wide(const std::u16string& text) {
    // UTF-16 both: wchar_t is the Windows API's 16-bit character.
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace

HINSTANCE AfxGetInstanceHandle() {
    return ::GetModuleHandleW(nullptr);
}

std::u16string GetModulePath(HMODULE hModule) {
    // MAX_PATH is no limit: a longer path is cut to the buffer, and the buffer grows.
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD dwLength = ::GetModuleFileNameW(
            hModule, reinterpret_cast<wchar_t*>(path.data()), static_cast<DWORD>(path.size()));
        if (dwLength == 0) {
            return {};
        }
        if (dwLength < path.size()) {
            path.resize(dwLength);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::u16string_view ModulePathSeparators() {
    return u"\\/";
}

HMODULE LoadModule(std::u16string_view path) {
    const std::u16string name(path);
    // A name without a folder would make LoadLibraryW search; the program names its file
    // exactly.
    if (name.find_first_of(ModulePathSeparators()) == std::u16string::npos) {
        t_lastLoadError = u"not a path";
        return nullptr;
    }
    const HMODULE hModule = ::LoadLibraryW(Wide(name));
    if (hModule == nullptr) {
        t_lastLoadError = SystemErrorText(static_cast<int>(::GetLastError()));
    }
    return hModule;
}

ModuleProc GetModuleProc(HMODULE hModule, const char* name) {
    if (hModule == nullptr) {
        return nullptr;
    }
    // void (*)() is the one function type every other converts to without a warning.
    return reinterpret_cast<ModuleProc>(::GetProcAddress(hModule, name));
}

std::u16string GetLastLoadError() {
    return t_lastLoadError;
}
