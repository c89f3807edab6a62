#include "tests/gui/PtyFeeder.h"

#include "tests/support/ByteStream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

CPtyFeeder::CPtyFeeder(const std::string& strPath, std::uint64_t nTotal)
    : m_nTotal(nTotal), m_fd(open(strPath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
      m_fdStop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd >= 0 && m_fdStop >= 0) {
        m_thread = std::thread([this] { Run(); });
    }
}

CPtyFeeder::~CPtyFeeder() {
    if (m_fdStop >= 0) {
        const std::uint64_t nOne = 1;
        [[maybe_unused]] const ssize_t nIgnored = write(m_fdStop, &nOne, sizeof nOne);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_fdStop >= 0) {
        close(m_fdStop);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

double CPtyFeeder::CpuSeconds() const {
    clockid_t clock{};
    timespec time{};
    if (!m_thread.joinable() ||
        pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &time) != 0) {
        return 0;
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

void CPtyFeeder::Run() {
    std::array<std::uint8_t, 16 * 1024> chunk{};
    std::uint64_t nChunkStart = 0;
    std::size_t nChunkSize = 0;
    std::size_t nChunkDone = 0;
    while (m_nWritten.load() < m_nTotal) {
        if (nChunkDone == nChunkSize) {
            nChunkStart = m_nWritten.load();
            nChunkSize = static_cast<std::size_t>(
                std::min<std::uint64_t>(chunk.size(), m_nTotal - nChunkStart));
            for (std::size_t i = 0; i < nChunkSize; ++i) {
                chunk[i] = StreamByte(nChunkStart + i);
            }
            nChunkDone = 0;
        }
        const ssize_t n = write(m_fd, chunk.data() + nChunkDone, nChunkSize - nChunkDone);
        if (n > 0) {
            nChunkDone += static_cast<std::size_t>(n);
            m_nWritten += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return; // the bridge has gone
        }
        // The pseudo-terminal is full: the bridge holds back, as flow control would.
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_fdStop, POLLIN, 0}};
        if ((poll(fds, 2, -1) < 0 && errno != EINTR) || (fds[1].revents & POLLIN) != 0) {
            return;
        }
    }
}
