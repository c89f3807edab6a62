/*
 * Makes writes past a size fail by holding an exclusive lock on the rest of the file through a
 * handle of its own. Windows enforces such a lock against other handles, even in the same process.
 * The file must exist beforehand, and the lock lasts as long as the handle.
 */
#include "tests/support/FileWriteLimit.h"

#include <windows.h>

#include <cstdint>

namespace {

// Widens each char by itself, so the path must be plain ASCII.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace

CFileWriteLimit::CFileWriteLimit(const std::string& path, std::size_t nBytes) {
    const HANDLE hFile =
        ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        return;
    }
    m_nSaved[0] = reinterpret_cast<std::uintptr_t>(hFile);
    m_nSaved[1] = nBytes;
    OVERLAPPED from{};
    // The offset goes in as two 32-bit halves: 0x140000000 becomes Offset 0x40000000 and
    // OffsetHigh 1.
    from.Offset = static_cast<DWORD>(nBytes);
    from.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(nBytes) >> 32);
    // Every byte from there on, as far as a file can go.
    m_bValid = ::LockFileEx(hFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                            MAXDWORD, &from) != FALSE;
}

CFileWriteLimit::~CFileWriteLimit() {
    if (m_nSaved[0] != 0) {
        // Closing the handle lets go of its lock.
        ::CloseHandle(reinterpret_cast<HANDLE>(m_nSaved[0]));
    }
}

int CFileWriteLimit::WriteError() const {
    return ERROR_LOCK_VIOLATION;
}
