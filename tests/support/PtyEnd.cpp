/*
 * Holds a pseudo-terminal open and gathers what arrives on a thread of its own. Collect appends
 * each read to m_received under m_mutex, and Received copies it from there, while Write sends on
 * the caller's thread. The pipe m_stop lets the destructor wake Collect, whose poll has no
 * timeout.
 */
#include "tests/support/PtyEnd.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

CPtyEnd::CPtyEnd(const std::string& path)
    : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (pipe2(m_stop, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    if (m_fd >= 0) {
        m_collector = std::thread([this] { Collect(); });
    }
}

CPtyEnd::~CPtyEnd() {
    // The byte makes the pipe readable and so ends Collect. The join comes before the closes
    // because Collect still uses these descriptors.
    [[maybe_unused]] const ssize_t ignored = write(m_stop[1], "x", 1);
    if (m_collector.joinable()) {
        m_collector.join();
    }
    close(m_stop[0]);
    close(m_stop[1]);
    if (m_fd >= 0) {
        close(m_fd);
    }
}

void CPtyEnd::Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("cannot write to the pty");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> CPtyEnd::Received() {
    const std::lock_guard lock(m_mutex);
    return m_received;
}

void CPtyEnd::Collect() {
    std::uint8_t buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The stop goes before data: bytes not yet read by then are left.
        if (fds[1].revents != 0) {
            return;
        }
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::lock_guard lock(m_mutex);
            m_received.insert(m_received.end(), buffer, buffer + n);
        } else if (n == 0 || errno != EINTR) {
            // After a hang-up poll returns at once every time, so going round again would spin.
            if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
                // The bridge closed its side; wait for the stop.
                poll(&fds[1], 1, -1);
                return;
            }
        }
    }
}
