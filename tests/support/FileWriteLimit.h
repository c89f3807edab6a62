#pragma once

#include <cstddef>
#include <string>

// Makes writes to the file at path fail once they would take it past nBytes, for as long as
// the object lives, as a disk that fills does. Each system's part does it its own way: on
// Linux a file size limit of the test process (RLIMIT_FSIZE, its signal ignored), so that
// a write past it fails with EFBIG; on Windows, which has no such limit, a lock of the
// file's bytes from nBytes on, held through a handle of the test's, so that a write there
// fails with ERROR_LOCK_VIOLATION. The file must exist.
class CFileWriteLimit {
public:
    CFileWriteLimit(const std::string& path, std::size_t nBytes);
    ~CFileWriteLimit();
    CFileWriteLimit(const CFileWriteLimit&) = delete;
    CFileWriteLimit& operator=(const CFileWriteLimit&) = delete;

    // Whether the limit holds; the system's error of a write past it.
    bool Valid() const { return m_bValid; }
    int WriteError() const;

private:
    bool m_bValid = false;
    // On Linux the soft and hard limits that were there before, to put back; on Windows
    // the handle that holds the lock, and the offset it holds from.
    std::size_t m_nSaved[2] = {0, 0};
};
