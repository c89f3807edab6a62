#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file written under a temporary name beside its target and renamed over the target only
// once it is whole, so that a save that fails or is stopped leaves what was there before.
// Removed when the object goes unless it was renamed. Errors are the system's codes: errno
// values on Linux, GetLastError codes on Windows. Each system's part implements it.
class CReplacingFile {
public:
    explicit CReplacingFile(std::u16string_view target);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // 0 once the temporary file is there, or why it could not be made.
    int OpenError() const { return m_file == kNoFile ? m_nError : 0; }
    // 0, or the error of the failed write.
    int Write(std::string_view data);
    // Flushes and closes; some file systems report a full disk only here.
    int Finish();
    int RenameToTarget();

private:
    // A descriptor on Linux, a handle on Windows.
    using NativeFile = std::intptr_t;
    static constexpr NativeFile kNoFile = -1;

    std::u16string m_target;
    std::u16string m_path;
    NativeFile m_file = kNoFile;
    int m_nError = 0;
    bool m_bCreated = false;
    bool m_bRenamed = false;
};
