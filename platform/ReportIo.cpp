/*
 * Reads input reports from a descriptor, with an eventfd as a second thing to wait on so that
 * another thread can end the wait. ReadReport polls both and takes one report; ReadWaitingReport
 * takes one that has already come, by recv on a socket and otherwise through ReadReport with a
 * timeout of zero. Both put the data from byte 1 on, behind the identifier 0.
 */
#include "platform/ReportIo.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

CWakeEvent::CWakeEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd < 0) {
        throw std::runtime_error("eventfd failed");
    }
}

CWakeEvent::~CWakeEvent() {
    close(m_fd);
}

void CWakeEvent::Signal() {
    const std::uint64_t one = 1;
    // Adds one to the count. The write does not block; with the count at its limit it fails, but
    // the event is signalled then anyway.
    [[maybe_unused]] const ssize_t ignored = write(m_fd, &one, sizeof one);
}

void CWakeEvent::Reset() {
    // One read takes the whole count of an eventfd and leaves it at zero.
    std::uint64_t value;
    while (read(m_fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

int HandleFd(HANDLE hDevice) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(hDevice));
}

bool IsSocketHandle(HANDLE hDevice) {
    struct stat info {};
    return fstat(HandleFd(hDevice), &info) == 0 && S_ISSOCK(info.st_mode);
}

ReportReadResult ReadReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake,
                            int nTimeoutMs) {
    const int fd = HandleFd(hDevice);
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake.Fd(), POLLIN, 0}};
        const int nReady = poll(fds, 2, nTimeoutMs);
        if (nReady < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReportReadResult::Gone;
        }
        if (nReady == 0) {
            return ReportReadResult::TimedOut;
        }
        // The wake event comes before the device: a report that is also waiting stays unread. The
        // signal is not taken here, so later calls return Woken too until Reset.
        if ((fds[1].revents & POLLIN) != 0) {
            return ReportReadResult::Woken;
        }
        // POLLIN can come together with a hang-up; the data left is then read first.
        if ((fds[0].revents & POLLIN) == 0) {
            // Hang-up or error with nothing left to read: the node is gone.
            return ReportReadResult::Gone;
        }
        const ssize_t count = read(fd, report.data() + 1, report.size() - 1);
        if (count > 0) {
            report[0] = 0;
            // A short read must not leave bytes of an earlier report behind: with a count of 8,
            // bytes 9 to 32 become zero.
            std::fill(report.begin() + 1 + count, report.end(), std::uint8_t{0});
            return ReportReadResult::Read;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // End of file or an error such as EIO after an unplug.
        return ReportReadResult::Gone;
    }
}

ReportReadResult ReadWaitingReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake,
                                   bool bSocket) {
    if (!bSocket) {
        return ReadReport(hDevice, report, wake, 0);
    }
    // The socket path does not look at the wake event, so it never returns Woken.
    for (;;) {
        const ssize_t count =
            recv(HandleFd(hDevice), report.data() + 1, report.size() - 1, MSG_DONTWAIT);
        if (count > 0) {
            report[0] = 0;
            std::fill(report.begin() + 1 + count, report.end(), std::uint8_t{0});
            return ReportReadResult::Read;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && errno == EAGAIN) {
            return ReportReadResult::TimedOut;
        }
        // The far end closed its side, or an error.
        return ReportReadResult::Gone;
    }
}
