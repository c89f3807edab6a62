/*
 * Plays the bridge's end of the socket protocol in one poll loop. Run takes in new handles, then
 * hands readable ones to Serve, which tells closes, output reports and control requests apart. The
 * first configuration request that gets its answer also sets off the script, sent from inside the
 * same pass. A false from Serve, or from AcceptHandles as Run calls it, means the bridge unplugs
 * itself; the loop then ends, and the socket and the handles go.
 */
#include "tests/soak/ScriptedBridge.h"

#include "dorvel/VirtualProtocol.h"
#include "dorvel/posix/VirtualBridgeDir.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace {

// A handle that does not take a packet for this long has stopped reading for good.
constexpr int kSendTimeoutMs = 10000;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char token[4];
        std::snprintf(token, sizeof token, "%02X", byte);
        text += token;
    }
    return text;
}

// Waits for room when the handle's queue is full, so that nothing of the script is lost.
bool SendWhole(int fd, const ReportPacket& packet) {
    for (;;) {
        if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        pollfd pfd{fd, POLLOUT, 0};
        // errno is tested before poll can overwrite it: a full queue alone is worth waiting for,
        // while a closed peer ends the sending. After a successful wait the same packet is tried
        // again.
        if (errno != EAGAIN || ::poll(&pfd, 1, kSendTimeoutMs) <= 0) {
            return false;
        }
    }
}

} // namespace

CScriptedBridge::CScriptedBridge(Options options, std::function<void(const std::string&)> fnLog)
    : m_options(std::move(options)), m_fnLog(std::move(fnLog)) {}

bool CScriptedBridge::Attach(std::string& strError) {
    const std::string strDir = VirtualBridgeDir();
    if (!PrepareBridgeDir(strDir, strError) ||
        !m_socket.Listen(strDir, m_options.strName, strError)) {
        return false;
    }
    // Logged once the socket listens, so whoever waits for this line can open the bridge right
    // away.
    m_fnLog("attached " + m_options.strName);
    return true;
}

void CScriptedBridge::Run(int fdStop) {
    bool bPlugged = true;
    while (bPlugged) {
        std::vector<pollfd> vPoll{{fdStop, POLLIN, 0}, {m_socket.Fd(), POLLIN, 0}};
        for (const auto& pHandle : m_vHandles) {
            vPoll.push_back({pHandle->fd.Get(), POLLIN, 0});
        }
        if (::poll(vPoll.data(), vPoll.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Stop goes before everything else: packets that became readable in the same pass are left
        // unserved.
        if (vPoll[0].revents != 0) {
            break;
        }
        bPlugged = AcceptHandles();
        // Handles accepted just above sit at the end of m_vHandles without a poll entry, so this
        // pass covers just those that were polled. With 3 of them vPoll has 5 entries, and i runs
        // 2, 1, 0 over entries 4, 3, 2. Going backwards keeps the remaining indices matched to
        // vPoll when a closed handle is erased.
        const std::size_t nPolled = vPoll.size() - 2;
        for (std::size_t i = nPolled; bPlugged && i-- > 0;) {
            if (vPoll[2 + i].revents == 0) {
                continue;
            }
            bool bClosed = false;
            bPlugged = Serve(*m_vHandles[i], bClosed);
            if (bClosed) {
                m_vHandles.erase(m_vHandles.begin() + static_cast<std::ptrdiff_t>(i));
                m_fnLog("close");
            }
        }
    }
    // The unplug: no walk finds the bridge any more, and every handle reads its end.
    m_socket.Remove();
    m_vHandles.clear();
    m_fnLog("unplugged");
}

bool CScriptedBridge::AcceptHandles() {
    for (;;) {
        CUniqueFd fd(::accept4(m_socket.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            return true;
        }
        // Held by pointer because Answer may accept more handles while Serve still works on a
        // reference to one; growing the vector moves the pointers, not the Handle.
        auto pHandle = std::make_unique<Handle>();
        pHandle->fd = std::move(fd);
        m_vHandles.push_back(std::move(pHandle));
        m_fnLog("open");
        // The count starts at 1 here, so an option of 0 never matches. With 2, the second handle
        // is still kept and logged as open before the bridge goes.
        if (++m_nOpened == m_options.nUnplugOnOpen) {
            return false;
        }
    }
}

bool CScriptedBridge::Serve(Handle& handle, bool& bClosed) {
    // One byte more than a control packet, so that a longer one shows by its length instead of
    // being cut to the right size.
    std::vector<std::uint8_t> vPacket(kControlPacketSize + 1);
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    iovec iov{vPacket.data(), vPacket.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.data();
    msg.msg_controllen = control.size();
    const ssize_t nRead = ::recvmsg(handle.fd.Get(), &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (nRead < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    // The application never sends an empty packet: 0 is the handle's close.
    if (nRead <= 0) {
        bClosed = true;
        return true;
    }
    // Owns the descriptor that came with the packet, so it is closed on whichever path leaves this
    // method.
    CUniqueFd fdReply;
    const cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg);
    if (pCmsg != nullptr && pCmsg->cmsg_level == SOL_SOCKET && pCmsg->cmsg_type == SCM_RIGHTS) {
        int nFd = -1;
        std::memcpy(&nFd, CMSG_DATA(pCmsg), sizeof nFd);
        fdReply.Reset(nFd);
    }
    vPacket.resize(static_cast<std::size_t>(nRead));
    if (!fdReply.IsValid()) {
        return true; // an output report: nothing here looks at them
    }
    const std::optional<ControlRequest> request = DecodeControlRequest(vPacket);
    if (request && request->eOp == EControlOp::SetFeature) {
        m_fnLog("config " + Hex(request->vBody));
        // Leaving before Answer closes the reply descriptor with nothing written to it, and the
        // script is not sent.
        if (m_options.bUnplugOnConfig) {
            return false;
        }
    }
    Answer(vPacket, fdReply.Get(), handle);
    return true;
}

void CScriptedBridge::Answer(const std::vector<std::uint8_t>& vPacket, int fdReply,
                             const Handle& from) {
    const std::optional<ControlRequest> request = DecodeControlRequest(vPacket);
    const bool bConfig = request && request->eOp == EControlOp::SetFeature;
    // Control requests other than SetFeature, and packets that do not decode, are refused, but
    // they still get their one byte.
    const std::uint8_t nReply = bConfig ? kReplyTaken : kReplyRefused;
    ::send(fdReply, &nReply, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (bConfig && !m_bScriptSent) {
        // The receive handle connected before the report was sent, so it waits here.
        AcceptHandles();
        SendScript(from);
    }
}

void CScriptedBridge::SendScript(const Handle& from) {
    m_bScriptSent = true;
    std::size_t nSent = 0;
    for (const ReportPacket& packet : m_options.vScript) {
        for (const auto& pHandle : m_vHandles) {
            if (pHandle.get() != &from && SendWhole(pHandle->fd.Get(), packet)) {
                ++nSent;
            }
        }
    }
    // Counts deliveries, not packets: 3 packets to 2 receiving handles log "sent 6". A handle that
    // fails to take one is not counted for it, and the others still get theirs.
    m_fnLog("sent " + std::to_string(nSent));
}
