#include "platform/ReportWriter.h"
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

// Runs on the writer thread. A socket (a virtual bridge) is written without blocking so
// that a far end that stopped reading cannot hold the writer; a hidraw node's write is
// bounded by the kernel's own transfer timeout.
CReportWriter::Status CReportWriter::Write(HANDLE hDevice, bool socket, const DataReport& report,
                                           DWORD& count) {
    const int fd = HandleFd(hDevice);
    for (;;) {
        const ssize_t written =
            socket ? send(fd, report.data(), report.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                   : write(fd, report.data(), report.size());
        if (written >= 0) {
            count = static_cast<DWORD>(written);
            return written == static_cast<ssize_t>(report.size()) ? Status::Done : Status::Failed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return MeansGone(errno) ? Status::Gone : Status::Failed;
        }
        pollfd fds[2] = {{fd, POLLOUT, 0}, {WakeEventFd(m_cancel), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return Status::Failed;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return Status::Cancelled;
        }
    }
}
