/*
 * Chooses the folder that holds the bridge sockets, prepares it and lists the sockets in it. One
 * rule joins these steps: the folder must be a real directory, owned by the effective user and
 * writable by no one else. Preparing reports a breach as an error, while listing treats such a
 * folder as empty.
 */
#include "dorvel/posix/VirtualBridgeDir.h"

#include "platform/posix/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsTrustedDirStat(const struct stat& st) {
    // Mode 0755 passes and 0775 fails; a sticky bit does not make up for write permission.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string SystemReason(int nError) {
    return std::strerror(nError);
}

struct DirCloser {
    void operator()(DIR* pDir) const { ::closedir(pDir); }
};

} // namespace

std::string VirtualBridgeDir() {
    // A variable that is set but empty counts as unset. This one is used as it stands, while the
    // runtime folder gets a subfolder.
    if (const char* pszDir = std::getenv("DORVEL_VIRTUAL_DIR"); pszDir != nullptr && *pszDir) {
        return pszDir;
    }
    if (const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
        pszRuntime != nullptr && *pszRuntime) {
        return std::string(pszRuntime) + "/dorvel";
    }
    // /tmp is shared, so the user id keeps the folders of different users apart.
    return "/tmp/dorvel-" + std::to_string(::geteuid());
}

std::string BridgeSocketPath(const std::string& strDir, std::string_view name) {
    return strDir + '/' + std::string(name) + std::string(kBridgeSocketSuffix);
}

bool IsTrustedBridgeDir(const std::string& strDir) {
    struct stat st {};
    return ::lstat(strDir.c_str(), &st) == 0 && IsTrustedDirStat(st);
}

bool PrepareBridgeDir(const std::string& strDir, std::string& strError) {
    // An existing entry of any kind gets past this point and is judged by the checks below. Only
    // the last path component is created, so a missing parent is an error.
    if (::mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) {
        strError = "cannot create the folder " + strDir + ": " + SystemReason(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(strDir.c_str(), &st) != 0) {
        strError = "cannot use the folder " + strDir + ": " + SystemReason(errno);
        return false;
    }
    if (!IsTrustedDirStat(st)) {
        strError = "cannot use the folder " + strDir +
                   ": it must be a directory (not a link) owned by this user, writable by no "
                   "other user";
        return false;
    }
    return true;
}

std::vector<std::string> ListBridgeSockets(const std::string& strDir) {
    // The trust check and the listing use one descriptor, so the folder cannot be swapped
    // between the two.
    CUniqueFd fdDir(::open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fdDir.IsValid() || ::fstat(fdDir.Get(), &st) != 0 || !IsTrustedDirStat(st)) {
        return {};
    }
    std::unique_ptr<DIR, DirCloser> pDir(::fdopendir(fdDir.Get()));
    if (!pDir) {
        return {};
    }
    // Once fdopendir succeeds, closedir closes the descriptor, and without the release it would be
    // closed twice. On failure above, fdDir still owns and closes it.
    const int nDirFd = fdDir.Release(); // now owned by pDir
    std::vector<std::string> vNames;
    while (const dirent* pEntry = ::readdir(pDir.get())) {
        const std::string_view fileName(pEntry->d_name);
        // The suffix test comes first because the subtraction would wrap around for a name shorter
        // than the suffix.
        if (!fileName.ends_with(kBridgeSocketSuffix) ||
            !IsValidBridgeName(fileName.substr(0, fileName.size() - kBridgeSocketSuffix.size()))) {
            continue;
        }
        struct stat stEntry {};
        // Looks the entry up through the open folder, not by path, so it is the folder checked
        // above. A link to a socket is left out.
        if (::fstatat(nDirFd, pEntry->d_name, &stEntry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISSOCK(stEntry.st_mode) && stEntry.st_uid == ::geteuid()) {
            vNames.emplace_back(fileName);
        }
    }
    std::ranges::sort(vNames);
    std::vector<std::string> vPaths;
    vPaths.reserve(vNames.size());
    for (const std::string& strName : vNames) {
        vPaths.push_back(strDir + '/' + strName);
    }
    return vPaths;
}
