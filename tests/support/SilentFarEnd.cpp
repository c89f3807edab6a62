/*
 * Keeps a terminal open and reads it only on request. Waiting asks the kernel for the number of
 * queued bytes and takes none, while ReadAll drains them. The descriptor does not block, so
 * ReadAll returns once the queue is empty.
 */
#include "tests/support/SilentFarEnd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

CSilentFarEnd::CSilentFarEnd(const std::string& strPath)
    : m_fd(open(strPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}

CSilentFarEnd::~CSilentFarEnd() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::size_t CSilentFarEnd::Waiting() const {
    int nWaiting = 0;
    return ioctl(m_fd, FIONREAD, &nWaiting) == 0 ? static_cast<std::size_t>(nWaiting) : 0;
}

std::vector<std::uint8_t> CSilentFarEnd::ReadAll() {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(m_fd, buffer.data(), buffer.size());
        if (n > 0) {
            bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // An empty queue ends here with EAGAIN, as do end of file and other errors.
            return bytes;
        }
    }
}
