#include "platform/StdioFile.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <string>

namespace {

HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

CStdioFile::NativeFile CStdioFile::OpenNative(std::u16string_view path, std::size_t& nLength) {
    const std::u16string name(path);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; a device or a pipe does, and
    // is refused by its type.
    const HANDLE hFile = ::CreateFileW(Wide(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        return kNoFile;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(hFile) != FILE_TYPE_DISK || !::GetFileSizeEx(hFile, &size)) {
        ::CloseHandle(hFile);
        return kNoFile;
    }
    nLength = static_cast<std::size_t>(size.QuadPart);
    return reinterpret_cast<NativeFile>(hFile);
}

std::ptrdiff_t CStdioFile::ReadNative(NativeFile file, char* pData, std::size_t nSize) {
    DWORD dwRead = 0;
    // Each read goes on where the last one stopped. At the end of the file ReadFile succeeds with
    // 0 bytes, so 0 means the end and -1 a failure.
    if (!::ReadFile(AsHandle(file), pData, static_cast<DWORD>(nSize), &dwRead, nullptr)) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(dwRead);
}

void CStdioFile::CloseNative(NativeFile file) {
    ::CloseHandle(AsHandle(file));
}
