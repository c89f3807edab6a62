#pragma once

#include <cstddef>
#include <string>

// A file for a program to write into that takes a few bytes and then fails as a full disk
// does, made as each system allows a test: on Linux a file in the folder under a file size
// limit of the test process (RLIMIT_FSIZE, its signal ignored), so that a write past it fails
// with EFBIG; on Windows, which has no such limit, a link to the Linux /dev/full that the
// build makes, reached through Wine's drive of the root, where every write fails with
// ERROR_DISK_FULL. The limit lasts as long as the object.
class CFullFile {
public:
    explicit CFullFile(const std::string& folder);
    ~CFullFile();
    CFullFile(const CFullFile&) = delete;
    CFullFile& operator=(const CFullFile&) = delete;

    // Whether the file is ready, and why not.
    bool Valid() const { return m_strFailure.empty(); }
    const std::string& Failure() const { return m_strFailure; }
    // The path to give the program, as a save dialog takes it.
    const std::string& Path() const { return m_strPath; }
    // How many bytes go in before a write fails, and the system's error of that write.
    std::size_t Fits() const;
    int WriteError() const;

private:
    std::string m_strPath;
    std::string m_strFailure;
};
