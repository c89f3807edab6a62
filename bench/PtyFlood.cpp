/*
 * Writes a repeating pattern to a non-blocking descriptor from a separate thread, which sleeps in
 * poll while the terminal is full. The destructor signals an eventfd, joins the thread and only
 * then closes both descriptors, so Run never uses a closed one.
 */
#include "bench/PtyFlood.h"

#include "bench/BenchInputs.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

CPtyFlood::CPtyFlood(const std::string& path)
    : m_fd(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
      m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_pattern(MakeRxBytes(64 * 1024)) {
    if (m_fd >= 0 && m_stop >= 0) {
        m_thread = std::thread([this] { Run(); });
    }
}

CPtyFlood::~CPtyFlood() {
    if (m_stop >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = write(m_stop, &one, sizeof one);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_stop >= 0) {
        close(m_stop);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

double CPtyFlood::CpuSeconds() const {
    clockid_t clock{};
    timespec time{};
    // A flood whose thread never started counts as 0, so callers can subtract the result
    // unconditionally.
    if (!m_thread.joinable() ||
        pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &time) != 0) {
        return 0;
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

void CPtyFlood::Run() {
    std::size_t offset = 0;
    for (;;) {
        const ssize_t n = write(m_fd, m_pattern.data() + offset, m_pattern.size() - offset);
        if (n > 0) {
            m_written += static_cast<std::uint64_t>(n);
            // A short write resumes where it ended: after 4,096 bytes the offset is 4,096, and
            // reaching the end wraps it to 0.
            offset = (offset + static_cast<std::size_t>(n)) % m_pattern.size();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return; // the bridge has gone
        }
        // The pseudo-terminal is full: the bridge holds back, as flow control would.
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_stop, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // Nobody reads the eventfd, so the signal stays set until this check.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
    }
}
