#include "platform/AppendFile.h"

#include "platform/WholeWrite.h"

#include <windows.h>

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
    return WriteWhole(m_file, data);
}
