/*
 * Carries data over a non-blocking loopback socket, using poll to wait where a blocking call
 * would. Outgoing data is escaped and sent by WriteTelnet; incoming bytes pass through the filter
 * before they count towards a Read. Writing touches only the descriptor, while the filter and the
 * surplus belong to Read.
 */
#include "tests/support/TelnetClientEnd.h"

#include "bridge/TelnetEscape.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

CTelnetClientEnd::CTelnetClientEnd(int nPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(nPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int nOne = 1;
    // The socket turns non-blocking only after connect, which would otherwise return before the
    // connection is made. On a failure m_fd stays -1.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof nOne) != 0 ||
        ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

CTelnetClientEnd::~CTelnetClientEnd() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CTelnetClientEnd::Write(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> vWire;
    AppendTelnetData(vWire, bytes);
    WriteTelnet(vWire);
}

void CTelnetClientEnd::WriteTelnet(const std::vector<std::uint8_t>& vWire) {
    std::size_t nDone = 0;
    while (nDone < vWire.size()) {
        // One call may take only part of the bytes, so nDone marks where the next starts.
        // MSG_NOSIGNAL makes a closed connection an error that throws below instead of a SIGPIPE.
        const ssize_t nWritten =
            ::send(m_fd, vWire.data() + nDone, vWire.size() - nDone, MSG_NOSIGNAL);
        if (nWritten > 0) {
            nDone += static_cast<std::size_t>(nWritten);
            continue;
        }
        if (nWritten < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("cannot write to the RFC 2217 port");
        }
        pollfd fd{m_fd, POLLOUT, 0};
        ::poll(&fd, 1, 1000);
    }
}

std::vector<std::uint8_t> CTelnetClientEnd::Read(std::size_t nCount,
                                                 std::chrono::milliseconds quiet) {
    std::vector<std::uint8_t> vBytes;
    vBytes.swap(m_vAhead);
    std::vector<std::uint8_t> buffer(65536);
    TelnetFiltered filtered;
    while (vBytes.size() < nCount) {
        pollfd fd{m_fd, POLLIN, 0};
        // The wait starts anew on each pass, so quiet limits the gap between arrivals and not the
        // whole call. Arrivals that hold only Telnet commands restart it too.
        if (::poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) {
            break;
        }
        const ssize_t nRead = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (nRead > 0) {
            filtered.Clear();
            m_filter.Feed(std::span(buffer.data(), static_cast<std::size_t>(nRead)), filtered);
            vBytes.insert(vBytes.end(), filtered.vData.begin(), filtered.vData.end());
        } else if (nRead == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    // With 4 bytes kept from before, nCount 10 and 9 new ones, 13 are here: 10 are returned and 3
    // wait for the next call.
    if (vBytes.size() > nCount) {
        m_vAhead.assign(vBytes.begin() + static_cast<std::ptrdiff_t>(nCount), vBytes.end());
        vBytes.resize(nCount);
    }
    return vBytes;
}
