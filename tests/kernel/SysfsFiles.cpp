/*
 * Thin wrappers over the POSIX file calls for attributes and folders. The writing and creating
 * functions turn a failure into an exception with SystemFailure(), while ListDirectory() reports
 * an unreadable folder as an empty list.
 */
#include "tests/kernel/SysfsFiles.h"

#include "platform/posix/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR* pDir) const { ::closedir(pDir); }
};

} // namespace

std::string SystemFailure(const std::string& strWhat, const std::string& strPath) {
    // Reads errno as it stands, so call this directly after the system call that failed.
    return strWhat + ' ' + strPath + ": " + std::strerror(errno);
}

void WriteBinaryFile(const std::string& strPath, std::span<const unsigned char> bytes) {
    // There is no O_CREAT: the attribute must exist already, and a wrong path throws instead of
    // leaving a new file.
    const CUniqueFd fd(::open(strPath.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.IsValid()) {
        throw std::runtime_error(SystemFailure("cannot open", strPath));
    }
    const ssize_t nWritten = ::write(fd.Get(), bytes.data(), bytes.size());
    // A short write is a failure too, because sending the rest would take a second write().
    if (nWritten != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error(SystemFailure("cannot write", strPath));
    }
}

void WriteTextFile(const std::string& strPath, std::string_view text) {
    WriteBinaryFile(strPath,
                    std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

void MakeDirectory(const std::string& strPath) {
    // A folder that exists already makes this throw as well.
    if (::mkdir(strPath.c_str(), 0755) != 0) {
        throw std::runtime_error(SystemFailure("cannot create", strPath));
    }
}

std::vector<std::string> ListDirectory(const std::string& strPath) {
    // A failed opendir() gives null: the loop is skipped, the result is empty, and unique_ptr does
    // not call its deleter on null.
    std::unique_ptr<DIR, DirCloser> pDir(::opendir(strPath.c_str()));
    std::vector<std::string> vNames;
    while (pDir) {
        const dirent* pEntry = ::readdir(pDir.get());
        if (pEntry == nullptr) {
            break;
        }
        const std::string strName = pEntry->d_name;
        if (strName != "." && strName != "..") {
            vNames.push_back(strName);
        }
    }
    // readdir() promises no order, so sorting makes the result repeatable.
    std::ranges::sort(vNames);
    return vNames;
}
