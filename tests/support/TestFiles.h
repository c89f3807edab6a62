#pragma once

#include "tests/support/FileContents.h"

#include <sys/resource.h>

// Limits the size of files this process writes, for as long as it exists: a write past the
// limit fails with EFBIG as a full disk fails one, without needing one.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
