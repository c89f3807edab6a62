/*
 * Speaks to a bridge over a Unix packet socket, with failed setup or sending aborting the run
 * through Require. Receiving and hang-up checks share one poll loop, WaitFor, and report a timeout
 * to the caller instead of aborting.
 */
#include "fuzz/HandleSocket.h"

#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

constexpr std::size_t kMaxAttached = 8;
constexpr std::size_t kLargestPacket = 4096;

// A signal (the fuzzer's own timers, say) ends a poll early with EINTR; the wait goes on
// until its deadline.
bool WaitFor(int nFd, short nEvents, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Clamped at 0 because a negative timeout would make poll wait forever.
        const auto left =
            std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                     std::chrono::milliseconds(0));
        pollfd poll{nFd, nEvents, 0};
        const int nReady = ::poll(&poll, 1, static_cast<int>(left.count()));
        if (nReady > 0) {
            // poll also reports errors and hang-ups nobody asked for, so waking up alone does not
            // mean the wanted event came.
            return (poll.revents & nEvents) != 0;
        }
        if (nReady == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

CHandleSocket::CHandleSocket(const std::string& strSocketPath)
    : m_fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the terminating null that the copy below includes.
    Require(m_fd.IsValid() && strSocketPath.size() < sizeof(address.sun_path),
            "a handle socket can be made");
    std::memcpy(address.sun_path, strSocketPath.c_str(), strSocketPath.size() + 1);
    Require(::connect(m_fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
                0,
            "the bridge takes the connection");
}

void CHandleSocket::Send(std::span<const std::uint8_t> bytes, std::span<const int> fds) const {
    Require(fds.size() <= kMaxAttached, "at most eight descriptors to a packet");
    iovec iov{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    // Aligned for cmsghdr, since the macros below access the buffer through that type.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMaxAttached)> control{};
    if (!fds.empty()) {
        msg.msg_control = control.data();
        // This length includes the padding after the descriptors, while cmsg_len leaves it out:
        // for one descriptor on 64-bit Linux, 24 against 20.
        msg.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg);
        pCmsg->cmsg_level = SOL_SOCKET;
        pCmsg->cmsg_type = SCM_RIGHTS;
        pCmsg->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(pCmsg), fds.data(), sizeof(int) * fds.size());
    }
    // MSG_NOSIGNAL turns a closed peer into an error that Require reports, where SIGPIPE would end
    // the process without a message. An empty packet passes with a result of 0.
    Require(::sendmsg(m_fd.Get(), &msg, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()),
            "the bridge's socket takes every packet");
}

std::optional<std::vector<std::uint8_t>>
CHandleSocket::Receive(std::chrono::milliseconds timeout) const {
    return ReceivePacket(m_fd.Get(), timeout);
}

std::pair<CUniqueFd, CUniqueFd> MakePacketPair() {
    std::array<int, 2> aPair{-1, -1};
    Require(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aPair.data()) == 0,
            "a socket pair can be made");
    return {CUniqueFd(aPair[0]), CUniqueFd(aPair[1])};
}

std::optional<std::vector<std::uint8_t>> ReceivePacket(int nFd, std::chrono::milliseconds timeout) {
    if (!WaitFor(nFd, POLLIN, timeout)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> vPacket(kLargestPacket);
    const ssize_t nRead = ::recv(nFd, vPacket.data(), vPacket.size(), MSG_DONTWAIT);
    // A result of 0 is either an empty packet or the peer's close; both give nothing here. A
    // packet above kLargestPacket arrives cut to that size.
    if (nRead <= 0) {
        return std::nullopt;
    }
    vPacket.resize(static_cast<std::size_t>(nRead));
    return vPacket;
}

// POLLHUP needs no request, so unread data does not end this wait early.
bool WaitForHangUp(int nFd, std::chrono::milliseconds timeout) {
    return WaitFor(nFd, POLLHUP, timeout);
}
