#include "dorvel/posix/BridgeClient.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <utility>

namespace {

// Room for the whole queue, with margin for the overhead the count does not see; the
// kernel doubles the value and caps it at net.core.wmem_max.
int SendBufferFor(std::size_t nPacketCost) {
    return static_cast<int>(std::max<std::size_t>(nPacketCost, kInputReportSize) *
                            kHandleQueueReports);
}

} // namespace

std::size_t MeasureInputReportCost() {
    std::array<int, 2> aPair{-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aPair.data()) != 0) {
        return 0;
    }
    const CUniqueFd fdSender(aPair[0]);
    const CUniqueFd fdReceiver(aPair[1]);
    const std::array<std::uint8_t, kInputReportSize> report{};
    int nUnread = 0;
    if (::send(fdSender.Get(), report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL) !=
            static_cast<ssize_t>(report.size()) ||
        ::ioctl(fdSender.Get(), SIOCOUTQ, &nUnread) != 0 || nUnread <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(nUnread);
}

CBridgeClient::CBridgeClient(CUniqueFd fd, std::size_t nPacketCost, std::uint64_t nHandle)
    : m_fd(std::move(fd)), m_nPacketCost(nPacketCost), m_drops(nHandle) {
    const int nBuffer = SendBufferFor(nPacketCost);
    ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_SNDBUF, &nBuffer, sizeof(nBuffer));
    // A read of 0 bytes is either an empty packet or the handle's close. With the sender's
    // credentials passed, every packet comes with them and the close comes with nothing.
    const int nOn = 1;
    m_bTellsEmptyPackets =
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_PASSCRED, &nOn, sizeof(nOn)) == 0;
}

std::size_t CBridgeClient::UnreadReports() const {
    int nUnread = 0;
    if (m_nPacketCost == 0 || ::ioctl(m_fd.Get(), SIOCOUTQ, &nUnread) != 0 || nUnread <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(nUnread) / m_nPacketCost;
}

void CBridgeClient::Deliver(std::span<const std::uint8_t> report) {
    const std::size_t nUnread = UnreadReports();
    if (nUnread >= kHandleQueueReports) {
        m_drops.Count();
        return;
    }
    const ssize_t nSent =
        ::send(m_fd.Get(), report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (nSent >= 0) {
        // A closed handle's socket holds nothing unread either, but then the send fails: a
        // handle that closed without reading is never taken for a reader.
        if (nUnread < m_nDelivered) {
            m_drops.SeeRead();
        }
        ++m_nDelivered;
        return;
    }
    // A handle that has gone away is noticed by the event loop's hang-up; only a full
    // socket counts as a drop.
    if (errno == EAGAIN || errno == ENOBUFS) {
        m_drops.Count();
    }
}

CBridgeClient::EReceive CBridgeClient::Receive(ClientPacket& packet) {
    // One byte more than the largest packet expected shows a longer one as truncated.
    packet.vBytes.assign(kControlPacketSize + 1, 0);
    packet.vAttached.clear();
    // Room for the credentials and kMaxAttachedSeen descriptors; the kernel closes any that
    // do not fit, and says so with MSG_CTRUNC.
    alignas(cmsghdr)
        std::array<char, CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(kMaxAttachedSeen * sizeof(int))>
            control{};
    iovec iov{packet.vBytes.data(), packet.vBytes.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.data();
    msg.msg_controllen = control.size();
    const ssize_t nRead = ::recvmsg(m_fd.Get(), &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (nRead < 0) {
        return errno == EAGAIN || errno == EINTR ? EReceive::Empty : EReceive::Closed;
    }
    for (cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg); pCmsg != nullptr; pCmsg = CMSG_NXTHDR(&msg, pCmsg)) {
        if (pCmsg->cmsg_level != SOL_SOCKET || pCmsg->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        const std::size_t nFds = (pCmsg->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < nFds; ++i) {
            int nFd = -1;
            std::memcpy(&nFd, CMSG_DATA(pCmsg) + i * sizeof(int), sizeof(int));
            packet.vAttached.emplace_back(nFd);
        }
    }
    if (nRead == 0 && (msg.msg_controllen == 0 || !m_bTellsEmptyPackets)) {
        return EReceive::Closed;
    }
    packet.vBytes.resize(static_cast<std::size_t>(nRead));
    packet.bTruncated = (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
    return EReceive::Packet;
}
