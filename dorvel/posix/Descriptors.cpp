#include "dorvel/posix/Descriptors.h"

#include <fcntl.h>

CUniqueFd MoveAboveStdio(CUniqueFd fd) {
    if (!fd.IsValid()) {
        return fd;
    }
    if (fd.Get() <= 2) {
        return CUniqueFd(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 3));
    }
    const int nFlags = ::fcntl(fd.Get(), F_GETFD);
    if (nFlags < 0 ||
        ((nFlags & FD_CLOEXEC) == 0 && ::fcntl(fd.Get(), F_SETFD, nFlags | FD_CLOEXEC) < 0)) {
        return CUniqueFd();
    }
    return fd;
}
