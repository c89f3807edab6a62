#include "platform/ReportIo.h"
#include "platform/posix/HandleFd.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool MeansGone(int error) {
    return error == ENODEV || error == EPIPE || error == ECONNRESET || error == ENOTCONN ||
           error == EIO || error == EBADF || error == ESHUTDOWN;
}

} // namespace

// A socket (a virtual bridge) is written without blocking so that a far end that stopped
// reading cannot hold the write past a cancel; a hidraw node's write is bounded by the
// kernel's own transfer timeout.
ReportWriteResult WriteReport(HANDLE hDevice, const DataReport& report, const CWakeEvent& cancel,
                              bool bMessages) {
    const int fd = HandleFd(hDevice);
    for (;;) {
        const ssize_t written =
            bMessages ? send(fd, report.data(), report.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                      : write(fd, report.data(), report.size());
        if (written >= 0) {
            return written == static_cast<ssize_t>(report.size()) ? ReportWriteResult::Written
                                                                  : ReportWriteResult::Failed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return MeansGone(errno) ? ReportWriteResult::Gone : ReportWriteResult::Failed;
        }
        pollfd fds[2] = {{fd, POLLOUT, 0}, {WakeEventFd(cancel), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return ReportWriteResult::Failed;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return ReportWriteResult::Cancelled;
        }
    }
}
