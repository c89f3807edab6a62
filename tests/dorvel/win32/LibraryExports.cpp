/*
 * Lists the names a loaded library exports by walking its headers in memory, since GetProcAddress
 * can only confirm a name already known.
 */
#include "tests/dorvel/LibraryExports.h"

#include "tests/dorvel/win32/DorvelExports.h"

#include <cstdint>

// The names in a loaded module's export directory, read from its PE headers.
std::set<std::string> LibraryExports() {
    const HMODULE hModule = Dorvel().hModule;
    const auto* pBase = reinterpret_cast<const std::uint8_t*>(hModule);
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    // Offsets in the headers count from the module's base, which works because the loader has
    // mapped each section at its virtual address.
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* pExports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(pBase + directory.VirtualAddress);
    const auto* pNames = reinterpret_cast<const DWORD*>(pBase + pExports->AddressOfNames);
    std::set<std::string> setNames;
    // Counts named exports only; one exported by ordinal alone does not appear.
    for (DWORD i = 0; i < pExports->NumberOfNames; ++i) {
        setNames.emplace(reinterpret_cast<const char*>(pBase + pNames[i]));
    }
    return setNames;
}
