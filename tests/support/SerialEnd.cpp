/*
 * Opens a terminal without blocking, sets it to raw mode and leaves the waiting to poll. The
 * constructor applies the line settings only if the open succeeded; if not, m_fd stays negative
 * and Valid is false.
 */
#include "tests/support/SerialEnd.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

CSerialEnd::CSerialEnd(const std::string& path, speed_t speed)
    : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
    if (m_fd >= 0) {
        SetLine(speed, false);
    }
}

CSerialEnd::~CSerialEnd() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CSerialEnd::SetLine(speed_t speed, bool bTwoStopBits, bool bParity) {
    termios attributes{};
    if (::tcgetattr(m_fd, &attributes) != 0) {
        throw std::runtime_error("tcgetattr failed");
    }
    ::cfmakeraw(&attributes);
    // Both flags are cleared first, so that two stop bits or parity from an earlier call do not
    // stay on.
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
    attributes.c_cflag |= CLOCAL | CREAD | (bTwoStopBits ? CSTOPB : 0) | (bParity ? PARENB : 0);
    if (::cfsetispeed(&attributes, speed) != 0 || ::cfsetospeed(&attributes, speed) != 0 ||
        ::tcsetattr(m_fd, TCSANOW, &attributes) != 0) {
        throw std::runtime_error("tcsetattr failed");
    }
}

void CSerialEnd::Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t nWritten = ::write(m_fd, bytes.data() + nDone, bytes.size() - nDone);
        if (nWritten > 0) {
            nDone += static_cast<std::size_t>(nWritten);
            continue;
        }
        if (nWritten < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("cannot write to the terminal");
        }
        // The terminal is full or a signal came. The result of poll does not matter, since the
        // loop tries the write again either way.
        pollfd fd{m_fd, POLLOUT, 0};
        ::poll(&fd, 1, 1000);
    }
}

std::vector<std::uint8_t> CSerialEnd::Read(std::size_t nCount, std::chrono::milliseconds quiet) {
    std::vector<std::uint8_t> vBytes;
    std::vector<std::uint8_t> buffer(65536);
    while (vBytes.size() < nCount) {
        pollfd fd{m_fd, POLLIN, 0};
        // The timeout starts anew for each wait: with quiet at 5 s, ten bytes that come 4 s apart
        // are all read, in about 40 s.
        if (::poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) {
            break;
        }
        // Asks for no more than is still missing, so later bytes stay queued for the next Read.
        const ssize_t nRead =
            ::read(m_fd, buffer.data(), std::min(buffer.size(), nCount - vBytes.size()));
        if (nRead > 0) {
            vBytes.insert(vBytes.end(), buffer.begin(), buffer.begin() + nRead);
        } else if (nRead == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return vBytes;
}
