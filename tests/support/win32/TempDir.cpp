/*
 * Creates a temporary folder for a test and removes it with its contents at the end, and finds the
 * folder of the running executable.
 */
#include "tests/support/TempDir.h"

#include <windows.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>

CTempDir::CTempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // A name no other test process picks: its process and a count of its own.
    static unsigned s_nCount = 0;
    // CreateDirectoryW fails on an existing name, so a folder left by an earlier process with the
    // same id only moves the count on: if -1 is taken, -2 is tried.
    for (int nTry = 0; nTry < 100; ++nTry) {
        const std::filesystem::path path =
            base / ("tavrin-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(++s_nCount));
        if (::CreateDirectoryW(path.wstring().c_str(), nullptr)) {
            m_path = path.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

CTempDir::~CTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string BinDir() {
    std::array<wchar_t, 32768> szPath{};
    const DWORD nLength =
        ::GetModuleFileNameW(nullptr, szPath.data(), static_cast<DWORD>(szPath.size()));
    return std::filesystem::path(std::wstring(szPath.data(), nLength)).parent_path().string();
}
