#include "tests/support/FullFile.h"

#include <windows.h>

#include <algorithm>

// TAVRIN_FULL_FILE: a link to the Linux /dev/full that the build makes beside the tests,
// reached through Wine's drive of the root. A save dialog takes it as a file that exists;
// every write to it fails as on a full disk.
CFullFile::CFullFile(const std::string&) : m_strPath(TAVRIN_FULL_FILE) {
    std::wstring path(m_strPath.begin(), m_strPath.end());
    std::replace(path.begin(), path.end(), L'/', L'\\');
    const HANDLE hFile =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        m_strFailure = m_strPath + " cannot be opened: error " + std::to_string(::GetLastError());
        return;
    }
    ::CloseHandle(hFile);
}

CFullFile::~CFullFile() = default;

std::size_t CFullFile::Fits() const {
    return 0;
}

int CFullFile::WriteError() const {
    return ERROR_DISK_FULL;
}
