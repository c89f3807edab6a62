/*
 * Makes a symbolic link and, on destruction, removes it if it still leads to the recorded target.
 * Create records the path and target only after symlink succeeds, so an empty path tells the
 * destructor that there is nothing to undo.
 */
#include "tools/PtyLink.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CPtyLink::~CPtyLink() {
    if (m_strPath.empty()) {
        return;
    }
    std::array<char, 4096> szTarget{};
    // readlink adds no terminator, so the length it returns bounds the comparison; -1, as when the
    // link is gone, leaves the path alone.
    const ssize_t nLength = ::readlink(m_strPath.c_str(), szTarget.data(), szTarget.size() - 1);
    if (nLength >= 0 &&
        std::string(szTarget.data(), static_cast<std::size_t>(nLength)) == m_strTarget) {
        ::unlink(m_strPath.c_str());
    }
}

bool CPtyLink::Create(const std::string& strPath, const std::string& strTarget,
                      std::string& strError) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target no longer exists is still found and
    // replaced.
    if (::lstat(strPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            strError =
                "cannot make the link " + strPath + ": something that is not a link is there";
            return false;
        }
        ::unlink(strPath.c_str());
    }
    if (::symlink(strTarget.c_str(), strPath.c_str()) != 0) {
        strError = "cannot make the link " + strPath + ": " + std::strerror(errno);
        return false;
    }
    m_strPath = strPath;
    m_strTarget = strTarget;
    return true;
}
