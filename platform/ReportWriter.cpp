#include "platform/ReportWriter.h"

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

// m_thread is the last member declared, so Run finds the others built.
CReportWriter::CReportWriter(std::function<void()> fnFinished)
    : m_fnFinished(std::move(fnFinished)), m_thread([this] { Run(); }) {}

CReportWriter::~CReportWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    // Run looks at m_quit only between writes; the event ends one that is blocked.
    m_cancel.Signal();
    m_changed.notify_all();
    m_thread.join();
}

void CReportWriter::Start(HANDLE hDevice, const DataReport& report) {
    StartAll(hDevice, std::span(&report, 1));
}

void CReportWriter::StartAll(HANDLE hDevice, std::span<const DataReport> reports) {
    {
        const std::lock_guard lock(m_mutex);
        m_hDevice = hDevice;
        m_reports.assign(reports.begin(), reports.end());
        m_pending = true;
        m_status = Status::InProgress;
        m_count = 0;
    }
    m_changed.notify_all();
}

CReportWriter::Status CReportWriter::Poll(DWORD& count) {
    const std::lock_guard lock(m_mutex);
    count = m_count;
    return m_status;
}

bool CReportWriter::IsCancelled() {
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void CReportWriter::Cancel() {
    std::unique_lock lock(m_mutex);
    m_cancelled = true;
    m_bCancelling = true;
    m_cancel.Signal();
    m_changed.wait(lock, [this] { return !m_writing; });
    // Still pending here means Run has not taken the write up, as it clears m_pending and
    // m_writing under one lock. Ended here, the write never reaches the handle.
    if (m_pending) {
        m_pending = false;
        m_status = Status::Cancelled;
    }
}

// Runs on the writer thread.
void CReportWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || m_pending; });
        if (m_quit) {
            return;
        }
        if (m_cancelled) {
            m_pending = false;
            m_status = Status::Cancelled;
            continue;
        }
        m_writing = true;
        const int fd = HandleFd(m_hDevice);
        const bool bSocket = IsSocketHandle(m_hDevice);
        lock.unlock();
        // One write at a time: the reports stay as they are while this thread writes them
        // without the lock. A Cancel ends them between two reports as well as in a wait.
        DWORD count = 0;
        Status status = Status::Done;
        for (const DataReport& report : m_reports) {
            status = m_bCancelling.load() ? Status::Cancelled : Write(fd, bSocket, report, count);
            if (status != Status::Done) {
                break;
            }
        }
        lock.lock();
        m_writing = false;
        if (m_pending) {
            m_pending = false;
            m_status = status;
            m_count = count;
        }
        m_changed.notify_all();
        if (m_fnFinished) {
            m_fnFinished();
        }
    }
}

// Runs on the writer thread. A socket (a virtual bridge) is written without blocking so
// that a far end that stopped reading cannot hold the writer; a hidraw node's write is
// bounded by the kernel's own transfer timeout.
CReportWriter::Status CReportWriter::Write(int fd, bool socket, const DataReport& report,
                                           DWORD& count) {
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
        pollfd fds[2] = {{fd, POLLOUT, 0}, {m_cancel.Fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return Status::Failed;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return Status::Cancelled;
        }
    }
}
