#include "dorvel/posix/VirtualBridgeClient.h"

#include "dorvel/VirtualProtocol.h"
#include "dorvel/posix/Descriptors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A bridge answers from its event loop at once; one that has not answered by then is
// stopped or stuck, and the caller must not hang on it.
constexpr std::chrono::milliseconds kReplyTimeout{2000};

// hidraw refuses a feature report buffer of fewer bytes (EINVAL): the report identifier
// alone carries no report.
constexpr std::size_t kMinFeatureBuffer = 2;

// Waits for events on one descriptor until the deadline; false on timeout or error.
bool WaitFor(int nFd, short nEvents, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) {
            return false;
        }
        pollfd pfd{nFd, nEvents, 0};
        const int nReady = ::poll(&pfd, 1, static_cast<int>(left.count()) + 1);
        if (nReady > 0) {
            return (pfd.revents & nEvents) != 0;
        }
        if (nReady < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Sends the request with the reply socket's far end attached.
bool SendRequest(int nHandleFd, const ControlPacket& packet, int nReplyFd,
                 Clock::time_point deadline) {
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    iovec iov{const_cast<std::uint8_t*>(packet.data()), packet.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.data();
    msg.msg_controllen = control.size();
    cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg);
    pCmsg->cmsg_level = SOL_SOCKET;
    pCmsg->cmsg_type = SCM_RIGHTS;
    pCmsg->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(pCmsg), &nReplyFd, sizeof(int));
    for (;;) {
        const ssize_t nSent = ::sendmsg(nHandleFd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nSent == static_cast<ssize_t>(packet.size())) {
            return true;
        }
        if (nSent >= 0 || (errno != EAGAIN && errno != EINTR)) {
            return false;
        }
        if (errno == EAGAIN && !WaitFor(nHandleFd, POLLOUT, deadline)) {
            return false;
        }
    }
}

// One request and its answer; empty when the bridge is gone, refused or did not answer.
std::optional<std::vector<std::uint8_t>> Exchange(int nHandleFd, EControlOp eOp,
                                                  std::span<const std::uint8_t> body) {
    const std::optional<ControlPacket> packet = EncodeControlRequest(eOp, body);
    std::array<int, 2> aPair{-1, -1};
    if (!packet || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aPair.data()) != 0) {
        return std::nullopt;
    }
    CUniqueFd fdOurs(aPair[0]);
    CUniqueFd fdTheirs(aPair[1]);
    const Clock::time_point deadline = Clock::now() + kReplyTimeout;
    if (!SendRequest(nHandleFd, *packet, fdTheirs.Get(), deadline)) {
        return std::nullopt;
    }
    // Only the bridge holds the far end now: if it goes away unanswered, the read sees
    // end of file instead of waiting for the timeout.
    fdTheirs.Reset();
    if (!WaitFor(fdOurs.Get(), POLLIN, deadline)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> vReply(kMaxControlReply);
    const ssize_t nRead = ::recv(fdOurs.Get(), vReply.data(), vReply.size(), MSG_DONTWAIT);
    if (nRead < 1 || vReply[0] != kReplyTaken) {
        return std::nullopt;
    }
    vReply.erase(vReply.begin());
    vReply.resize(static_cast<std::size_t>(nRead) - 1);
    return vReply;
}

} // namespace

CUniqueFd ConnectVirtualBridge(const std::string& strPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (strPath.size() >= sizeof(address.sun_path)) {
        return CUniqueFd();
    }
    std::ranges::copy(strPath, address.sun_path);
    CUniqueFd fd = MoveAboveStdio(
        CUniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)));
    // Non-blocking, a bridge whose backlog is full (stopped with SIGSTOP, say) fails at
    // once with EAGAIN instead of hanging the walk.
    if (!fd.IsValid() ||
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return CUniqueFd();
    }
    ucred peer{};
    socklen_t nPeerSize = sizeof(peer);
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &nPeerSize) != 0 ||
        peer.uid != ::geteuid()) {
        return CUniqueFd();
    }
    // A hidraw write returns once the device has taken the report. The socket's own buffer
    // would let a writer run far ahead of a bridge that paces its wire, so it is kept at the
    // smallest the kernel allows (a few reports); the rest waits for the bridge's room.
    const int nSmallest = 1;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDBUF, &nSmallest, sizeof(nSmallest));
    // The handle blocks on reads and writes, as a hidraw node opened without O_NONBLOCK.
    const int nFlags = ::fcntl(fd.Get(), F_GETFL);
    if (nFlags < 0 || ::fcntl(fd.Get(), F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        return CUniqueFd();
    }
    return fd;
}

bool SendVirtualFeature(int nHandleFd, std::span<const std::uint8_t> report) {
    if (report.size() < kMinFeatureBuffer) {
        return false;
    }
    return Exchange(nHandleFd, EControlOp::SetFeature, report).has_value();
}

std::size_t ReadVirtualFeature(int nHandleFd, std::span<std::uint8_t> report) {
    if (report.size() < kMinFeatureBuffer) {
        return 0;
    }
    const std::optional<std::vector<std::uint8_t>> vReply =
        Exchange(nHandleFd, EControlOp::GetFeature, report.first(1));
    if (!vReply || vReply->empty()) {
        return 0;
    }
    const std::size_t nCopied = std::min(report.size(), vReply->size());
    std::copy_n(vReply->begin(), nCopied, report.begin());
    return nCopied;
}

std::string ReadVirtualSerialNumber(int nHandleFd) {
    const std::optional<std::vector<std::uint8_t>> vReply =
        Exchange(nHandleFd, EControlOp::GetSerialNumber, {});
    return vReply ? std::string(vReply->begin(), vReply->end()) : std::string();
}
