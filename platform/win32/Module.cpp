#include "platform/Module.h"

#include "platform/ModuleMachine.h"
#include "platform/StringTable.h"
#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"

#include "res/Resource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {
thread_local std::u16string t_lastLoadError;

// Enough of a PE file for its headers: the signature lies within the first page.
constexpr DWORD kHeaderBytes = 4096;

// The machine the file at path is built for; none when it cannot be read or is no PE file.
std::optional<std::uint16_t> FileMachine(const std::u16string& path) {
    const CUniqueHandle hFile(::CreateFileW(
        Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hFile.IsValid()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> header(kHeaderBytes);
    DWORD dwRead = 0;
    if (!::ReadFile(hFile.Get(), header.data(), kHeaderBytes, &dwRead, nullptr)) {
        return std::nullopt;
    }
    header.resize(dwRead);
    return ModuleMachine(header);
}

// The machine the running program is built for, from its own headers, which the loader
// maps at its module's address.
std::optional<std::uint16_t> ProgramMachine() {
    const auto* pImage = reinterpret_cast<const std::uint8_t*>(::GetModuleHandleW(nullptr));
    return ModuleMachine(std::span<const std::uint8_t>(pImage, kHeaderBytes));
}

// The system's reason: its code and text, and for a library of another machine, which
// machine each is built for; the text alone cannot tell a 32-bit library from a damaged
// file.
std::u16string LoadErrorText(const std::u16string& path, DWORD dwError) {
    const std::string code = std::to_string(dwError);
    // The system's text may name the file as "%1" ("%1 is not a valid Win32 application.").
    std::u16string strSystem = SystemErrorText(static_cast<int>(dwError));
    if (const std::size_t nAt = strSystem.find(u"%1"); nAt != std::u16string::npos) {
        strSystem.replace(nAt, 2, path);
    }
    std::u16string text =
        FormatString(IDS_LOAD_ERROR_CODE, {std::u16string(code.begin(), code.end()), strSystem});
    if (dwError != ERROR_BAD_EXE_FORMAT) {
        return text;
    }
    const std::optional<std::uint16_t> library = FileMachine(path);
    const std::optional<std::uint16_t> program = ProgramMachine();
    if (library && program && *library != *program) {
        text += u" " + FormatString(IDS_LOAD_ERROR_MACHINES,
                                    {ModuleMachineName(*library), ModuleMachineName(*program)});
    }
    return text;
}

} // namespace

HINSTANCE AfxGetInstanceHandle() {
    return ::GetModuleHandleW(nullptr);
}

std::u16string GetModulePath(HMODULE hModule) {
    // MAX_PATH is no limit: a longer path is cut to the buffer, and the buffer grows.
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD dwLength =
            ::GetModuleFileNameW(hModule, Wide(path), static_cast<DWORD>(path.size()));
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
        t_lastLoadError = LoadErrorText(name, ::GetLastError());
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
