/*
 * Runs a caller's function on a thread that writes to a pseudo-terminal, and uses an eventfd to
 * tell it to finish.
 */
#include "tests/support/FarEndWriter.h"

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

CFarEndWriter::CFarEndWriter(const std::string& strPath,
                             std::function<void(int fd, int fdStop)> fnRun)
    : m_fd(open(strPath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
      m_fdStop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Without both descriptors no thread starts, which is what Valid() reports.
    if (m_fd >= 0 && m_fdStop >= 0) {
        m_thread = std::thread([this, fnRun = std::move(fnRun)] { fnRun(m_fd, m_fdStop); });
    }
}

CFarEndWriter::~CFarEndWriter() {
    if (m_fdStop >= 0) {
        const std::uint64_t nOne = 1;
        // The event must be signalled before the join, or a function waiting on it would never
        // return.
        [[maybe_unused]] const ssize_t nIgnored = write(m_fdStop, &nOne, sizeof nOne);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Closed only after the join, since the thread uses both descriptors until it returns.
    if (m_fdStop >= 0) {
        close(m_fdStop);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

double CFarEndWriter::CpuSeconds() const {
    clockid_t clock{};
    timespec time{};
    // native_handle() is not a const member, hence the cast; without a running thread the result
    // is 0.
    if (!m_thread.joinable() ||
        pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &time) != 0) {
        return 0;
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}
