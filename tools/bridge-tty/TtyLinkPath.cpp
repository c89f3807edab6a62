/*
 * Chooses the default path of the link and judges whether a path may be taken for it.
 * DefaultTtyLinkPath makes the folder where needed and checks it, but not what is at the link's
 * own name; that is for IsFreeForTtyLink. Both report a refusal through strError and leave it
 * untouched on success.
 */
#include "tools/bridge-tty/TtyLinkPath.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Letters, digits, '-', '_' and '.' only: a serial number may hold a '/' or a space.
bool IsPlainFileNamePart(const std::string& strText) {
    // True for an empty text too, which DefaultTtyLinkPath needs when no serial number is given.
    return std::ranges::all_of(strText, [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_' || ch == '.';
    });
}

} // namespace

std::optional<std::string> DefaultTtyLinkPath(int nBridge, const std::string& strSerial,
                                              std::string& strError) {
    if (!IsPlainFileNamePart(strSerial)) {
        strError =
            "serial number " + strSerial + " cannot name the link; give its path with --link";
        return std::nullopt;
    }
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path is refused like a missing one, as it would depend on the working directory.
    if (pszRuntime == nullptr || *pszRuntime != '/') {
        strError = "XDG_RUNTIME_DIR is not set; give the link's path with --link";
        return std::nullopt;
    }
    const std::string strFolder = std::string(pszRuntime) + "/tavrin";
    // EEXIST says only that something has the name; the lstat below finds out what.
    if (::mkdir(strFolder.c_str(), 0700) != 0 && errno != EEXIST) {
        strError = "cannot make " + strFolder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // lstat does not follow a link, so a link to a folder is refused. Mode 0755 passes; 0775 has
    // the group's write bit and fails.
    if (::lstat(strFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        strError = strFolder + " is not a folder that only this user can write; give the "
                               "link's path with --link";
        return std::nullopt;
    }
    // Bridge 3 gives ttyBridge3 and serial number 3 gives ttyBridge-3, so the two do not collide.
    return strFolder + "/ttyBridge" +
           (strSerial.empty() ? std::to_string(nBridge) : '-' + strSerial);
}

bool IsFreeForTtyLink(const std::string& strPath, std::string& strError) {
    struct stat st {};
    // With stat, a link whose target is gone would look like an empty place.
    if (::lstat(strPath.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        strError = "cannot use " + strPath + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISLNK(st.st_mode)) {
        strError = strPath + " exists and is not a link; remove it or give another --link";
        return false;
    }
    std::array<char, 4096> szTarget{};
    // readlink adds no terminator, so its length bounds the text; a failure gives an empty target,
    // refused below.
    const ssize_t nLength = ::readlink(strPath.c_str(), szTarget.data(), szTarget.size() - 1);
    const std::string strTarget(szTarget.data(),
                                nLength > 0 ? static_cast<std::size_t>(nLength) : 0);
    if (!strTarget.starts_with("/dev/pts/")) {
        strError = strPath + " is a link to " + strTarget +
                   ", not one that bridge-tty left; remove it or give another --link";
        return false;
    }
    struct stat target {};
    // Only ENOENT proves the terminal gone; any other error counts as in use.
    if (::stat(strTarget.c_str(), &target) != 0 && errno == ENOENT) {
        return true;
    }
    strError = strPath + " is a link to " + strTarget +
               ", a pseudo-terminal still in use; give another --link";
    return false;
}
