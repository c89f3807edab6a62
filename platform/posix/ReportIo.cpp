/*
 * Reads reports from a device node or a message socket into fixed-size buffers: byte 0 is set to
 * zero and the received bytes start at index 1. ReadReport waits in poll for a report, the wake
 * event, the timeout or the loss of the device. ReadWaitingReports takes only what is already
 * queued, in one call for a socket or by zero-timeout reads for a node. Its result gives the
 * number of reports filled from the front and the reason it stopped.
 */
#include "platform/ReportIo.h"

#include "platform/posix/HandleFd.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace {

// A report read as len bytes after its report number, the rest cleared.
void CompleteReport(DataReport& report, std::size_t len) {
    report[0] = 0;
    // With len 3, bytes 1 to 3 are kept and everything from index 4 is cleared, so nothing from an
    // earlier read stays in a reused buffer. len may be at most the report size less one.
    std::fill(report.begin() + 1 + static_cast<std::ptrdiff_t>(len), report.end(), std::uint8_t{0});
}

} // namespace

bool IsMessageHandle(HANDLE hDevice) {
    struct stat info {};
    // A handle that fstat refuses counts as no socket.
    return fstat(HandleFd(hDevice), &info) == 0 && S_ISSOCK(info.st_mode);
}

ReportReadResult ReadReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake,
                            int nTimeoutMs) {
    const int fd = HandleFd(hDevice);
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {WakeEventFd(wake), POLLIN, 0}};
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
        // The wake event is looked at first, so it wins over a waiting report. It is not reset
        // here and goes on waking later calls until its Reset.
        if ((fds[1].revents & POLLIN) != 0) {
            return ReportReadResult::Woken;
        }
        // The test is for missing input rather than for a hang-up, so reports still queued when
        // the device goes away are read first.
        if ((fds[0].revents & POLLIN) == 0) {
            // Hang-up or error with nothing left to read: the node is gone.
            return ReportReadResult::Gone;
        }
        const ssize_t count = read(fd, report.data() + 1, report.size() - 1);
        if (count > 0) {
            CompleteReport(report, static_cast<std::size_t>(count));
            return ReportReadResult::Read;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // End of file or an error such as EIO after an unplug.
        return ReportReadResult::Gone;
    }
}

namespace {

WaitingReports ReceiveWaitingReports(int fd, std::span<DataReport> reports) {
    constexpr std::size_t kMaxCall = 64;
    std::array<mmsghdr, kMaxCall> messages{};
    std::array<iovec, kMaxCall> buffers{};
    // One call takes at most 64 reports. Given 100 buffers it asks for 64, and the caller has to
    // call again for the rest.
    const std::size_t nAsked = std::min(reports.size(), kMaxCall);
    for (std::size_t i = 0; i < nAsked; ++i) {
        buffers[i] = {reports[i].data() + 1, reports[i].size() - 1};
        messages[i].msg_hdr.msg_iov = &buffers[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    for (;;) {
        const int count =
            recvmmsg(fd, messages.data(), static_cast<unsigned>(nAsked), MSG_DONTWAIT, nullptr);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // An empty queue is no error here: it gives zero reports and TimedOut.
            return {0, errno == EAGAIN ? ReportReadResult::TimedOut : ReportReadResult::Gone};
        }
        const auto nCount = static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < nCount; ++i) {
            // An empty datagram is the far end closing its side.
            if (messages[i].msg_len == 0) {
                // The i reports before the empty one are already complete and still count.
                return {i, ReportReadResult::Gone};
            }
            CompleteReport(reports[i], messages[i].msg_len);
        }
        // Fewer than asked means the queue ran dry: 10 asked and 3 received gives 3 with TimedOut.
        // A full batch gives Read, as more may be waiting.
        return {nCount, nCount == nAsked ? ReportReadResult::Read : ReportReadResult::TimedOut};
    }
}

} // namespace

WaitingReports ReadWaitingReports(HANDLE hDevice, std::span<DataReport> reports,
                                  const CWakeEvent& wake, bool bMessages) {
    if (bMessages) {
        return ReceiveWaitingReports(HandleFd(hDevice), reports);
    }
    // A node gives one report a read.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // A timeout of 0 makes this a check without waiting. The wake event is checked before each
        // report, so a long backlog cannot hold off a wake.
        const ReportReadResult result = ReadReport(hDevice, reports[i], wake, 0);
        if (result != ReportReadResult::Read) {
            return {i, result};
        }
    }
    return {reports.size(), ReportReadResult::Read};
}
