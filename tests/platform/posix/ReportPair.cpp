#include "tests/platform/ReportPair.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct CReportPair::Ends {
    int fds[2] = {-1, -1}; // the handle's end, the bridge's end
};

CReportPair::CReportPair(const std::string&, bool bHoldsLittle) : m_pEnds(new Ends) {
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_pEnds->fds) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    if (bHoldsLittle) {
        // The kernel raises this to its least, which holds a few reports.
        const int nBytes = 1;
        setsockopt(m_pEnds->fds[0], SOL_SOCKET, SO_SNDBUF, &nBytes, sizeof nBytes);
    }
}

CReportPair::~CReportPair() {
    CloseBridge();
    if (m_pEnds->fds[0] >= 0) {
        close(m_pEnds->fds[0]);
    }
}

HANDLE CReportPair::Handle() const {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_pEnds->fds[0]));
}

bool CReportPair::Send(const std::vector<std::uint8_t>& reportProper) {
    // A virtual bridge's socket carries an input report without its identifier, as a
    // hidraw node's read gives it.
    return send(m_pEnds->fds[1], reportProper.data(), reportProper.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(reportProper.size());
}

std::optional<std::vector<std::uint8_t>> CReportPair::Receive(std::chrono::milliseconds timeout) {
    pollfd ready{m_pEnds->fds[1], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(timeout.count())) != 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> message(64);
    const ssize_t count = recv(m_pEnds->fds[1], message.data(), message.size(), MSG_DONTWAIT);
    if (count < 0) {
        return std::nullopt;
    }
    message.resize(static_cast<std::size_t>(count));
    return message;
}

void CReportPair::CloseBridge() {
    if (m_pEnds->fds[1] >= 0) {
        close(m_pEnds->fds[1]);
        m_pEnds->fds[1] = -1;
    }
}

std::vector<std::string> ReportPairKinds() {
    return {"Socket"};
}
