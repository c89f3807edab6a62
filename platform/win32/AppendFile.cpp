#include "platform/AppendFile.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

CAppendFile::CAppendFile(std::u16string_view path) {
    const std::u16string strPath(path);
    // UTF-16 both: wchar_t is the Windows API's 16-bit character. Others may read and
    // write it meanwhile, a viewer that follows it for one.
    const HANDLE hFile = ::CreateFileW(reinterpret_cast<const wchar_t*>(strPath.c_str()),
                                       GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_nError = hFile == INVALID_HANDLE_VALUE ? static_cast<int>(::GetLastError()) : 0;
    m_file = hFile == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<NativeFile>(hFile);
}

CAppendFile::~CAppendFile() {
    if (m_file != kNoFile) {
        ::CloseHandle(AsHandle(m_file));
    }
}

int CAppendFile::Write(std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // A write of a piece at most a gigabyte, which a DWORD holds on every system.
        const DWORD dwPiece =
            static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD dwWritten = 0;
        if (!::WriteFile(AsHandle(m_file), data.data() + done, dwPiece, &dwWritten, nullptr)) {
            return static_cast<int>(::GetLastError());
        }
        if (dwWritten == 0) {
            return ERROR_DISK_FULL;
        }
        done += dwWritten;
    }
    return 0;
}
