#include "platform/ReplacingFile.h"

#include "platform/WholeWrite.h"

#include <windows.h>

#include <atomic>

namespace {

HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

const wchar_t* Wide(const std::u16string& text) {
    // UTF-16 both: wchar_t is the Windows API's 16-bit character.
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::u16string Decimal(unsigned long long value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

int LastError() {
    return static_cast<int>(::GetLastError());
}

} // namespace

CReplacingFile::CReplacingFile(std::u16string_view target) : m_target(target) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = m_target.find_last_of(u"\\/");
    // The target's own folder, because MoveFileExW without MOVEFILE_COPY_ALLOWED cannot move a
    // file to another volume.
    const std::u16string folder =
        slash == std::u16string::npos ? u"" : m_target.substr(0, slash + 1);
    const std::u16string name =
        slash == std::u16string::npos ? m_target : m_target.substr(slash + 1);
    for (int attempt = 0; attempt < 100 && m_file == kNoFile; ++attempt) {
        // For "b.txt" in process 42 the first name is ".b.txt.part-42-0". CREATE_NEW refuses a
        // name already taken, and the next number is tried.
        m_path = folder + u"." + name + u".part-" + Decimal(::GetCurrentProcessId()) + u"-" +
                 Decimal(counter++);
        const HANDLE hFile = ::CreateFileW(Wide(m_path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        m_nError = hFile == INVALID_HANDLE_VALUE ? LastError() : 0;
        if (hFile != INVALID_HANDLE_VALUE) {
            m_file = reinterpret_cast<NativeFile>(hFile);
        } else if (m_nError != ERROR_FILE_EXISTS) {
            break;
        }
    }
    // Kept apart from m_file, which Finish resets while the file still exists.
    m_bCreated = m_file != kNoFile;
}

CReplacingFile::~CReplacingFile() {
    if (m_file != kNoFile) {
        ::CloseHandle(AsHandle(m_file));
    }
    if (m_bCreated && !m_bRenamed) {
        ::DeleteFileW(Wide(m_path));
    }
}

int CReplacingFile::Write(std::string_view data) {
    return WriteWhole(m_file, data);
}

int CReplacingFile::Finish() {
    // The handle is closed even when the flush fails, and the flush's error is the one returned.
    const int flushed = ::FlushFileBuffers(AsHandle(m_file)) ? 0 : LastError();
    const int closed = ::CloseHandle(AsHandle(m_file)) ? 0 : LastError();
    m_file = kNoFile;
    return flushed != 0 ? flushed : closed;
}

int CReplacingFile::RenameToTarget() {
    if (!::MoveFileExW(Wide(m_path), Wide(m_target),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastError();
    }
    m_bRenamed = true;
    return 0;
}
