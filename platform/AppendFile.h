#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file that a recording writes as data comes: made empty when opened, then each write
// goes straight to the system, with no buffer of the program's, so that what was written
// survives the program being killed. Others may read it meanwhile. Errors are the system's
// codes: errno values on Linux, GetLastError codes on Windows. Each system's part
// implements it.
class CAppendFile {
public:
    explicit CAppendFile(std::u16string_view path);
    ~CAppendFile();
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    // 0 once the file is open, or why it could not be made.
    int OpenError() const { return m_nError; }
    // 0, or the error of the failed write; a full disk or a file size limit among them.
    int Write(std::string_view data);

private:
    // A descriptor on Linux, a handle on Windows.
    using NativeFile = std::intptr_t;
    static constexpr NativeFile kNoFile = -1;

    NativeFile m_file = kNoFile;
    int m_nError = 0;
};
