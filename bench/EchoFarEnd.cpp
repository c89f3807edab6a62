/*
 * Echoes whole fixed-length requests back over a descriptor from a thread of its own. The path
 * constructor opens the terminal and delegates to the descriptor one, which starts the thread only
 * when both the descriptor and the stop event are usable. The destructor signals that event,
 * joins, and only then closes both descriptors, since the loop uses them until it returns.
 */
#include "bench/EchoFarEnd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The pseudo-terminal raw, so that every byte value comes back as it went; -1 when it
// cannot be opened so.
int OpenRaw(const std::string& strPath) {
    // O_NOCTTY keeps the terminal from becoming the process's controlling one.
    const int fd = ::open(strPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    termios attributes{};
    bool bRaw = ::tcgetattr(fd, &attributes) == 0;
    if (bRaw) {
        ::cfmakeraw(&attributes);
        bRaw = ::tcsetattr(fd, TCSANOW, &attributes) == 0;
    }
    if (!bRaw) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CEchoFarEnd::CEchoFarEnd(const std::string& strPath, std::size_t nRequestBytes)
    : CEchoFarEnd(OpenRaw(strPath), nRequestBytes) {}

CEchoFarEnd::CEchoFarEnd(int fd, std::size_t nRequestBytes)
    : m_nRequestBytes(nRequestBytes), m_fd(fd), m_fdStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd >= 0 && m_fdStop >= 0) {
        m_thread = std::thread([this] { Run(); });
    }
}

CEchoFarEnd::~CEchoFarEnd() {
    if (m_thread.joinable()) {
        const std::uint64_t nOne = 1;
        // The loop never reads the event, so it stays signalled even if the thread is not yet in
        // poll.
        [[maybe_unused]] const ssize_t nIgnored = ::write(m_fdStop, &nOne, sizeof nOne);
        m_thread.join();
    }
    if (m_fdStop >= 0) {
        ::close(m_fdStop);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CEchoFarEnd::Run() const {
    std::vector<std::uint8_t> vRequest;
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        std::array<pollfd, 2> fds{{{m_fd, POLLIN, 0}, {m_fdStop, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        // Checked before the data, so pending input cannot put off the stop.
        if (fds[1].revents != 0) {
            return;
        }
        // An interrupted poll also lands here, as revents starts at 0 each round.
        if (fds[0].revents == 0) {
            continue;
        }
        const ssize_t nRead = ::read(m_fd, buffer.data(), buffer.size());
        if (nRead <= 0) {
            if (nRead < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        vRequest.insert(vRequest.end(), buffer.begin(), buffer.begin() + nRead);
        // With requests of 32 bytes, 70 gathered give 64 to echo; 6 wait for the next read.
        const std::size_t nWhole = vRequest.size() - vRequest.size() % m_nRequestBytes;
        // The answers are small: a blocking write sends them whole.
        for (std::size_t nDone = 0; nDone < nWhole;) {
            const ssize_t nWritten = ::write(m_fd, vRequest.data() + nDone, nWhole - nDone);
            if (nWritten < 0 && errno != EINTR) {
                return;
            }
            // An interrupted write counts as 0 bytes and is retried from the same place.
            nDone += static_cast<std::size_t>(std::max<ssize_t>(nWritten, 0));
        }
        vRequest.erase(vRequest.begin(), vRequest.begin() + static_cast<std::ptrdiff_t>(nWhole));
    }
}
