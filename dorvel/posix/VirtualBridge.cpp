/*
 * Runs a simulated bridge as one poll loop between a UART and the connected handles. Each pass
 * asks for the events that the core has room or data for, waits for one of them or for the core's
 * next deadline, then accepts new handles, serves the polled ones and lets the core do its round.
 * Attach has to succeed first, since the loop runs only while there is a listening socket.
 * Stopping goes through an event descriptor in the same wait, so the handles are closed by the
 * thread that serves them.
 */
#include "dorvel/posix/VirtualBridge.h"

#include "dorvel/posix/VirtualBridgeDir.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A deadline that has already passed gives a negative duration, which ppoll refuses with EINVAL;
// raised to zero, it makes the wait return at once. 1.5 seconds become 1 and 500000000.
timespec ToTimespec(std::chrono::nanoseconds duration) {
    duration = std::max(duration, std::chrono::nanoseconds(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

} // namespace

CVirtualBridge::CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                               VirtualBridgeTiming timing)
    : m_core(std::move(pUart), std::move(sinks), timing),
      m_fdStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_nPacketCost(MeasureInputReportCost()) {}

CVirtualBridge::~CVirtualBridge() = default;

bool CVirtualBridge::Attach(const std::string& strDir, const std::string& strName,
                            std::string& strError) {
    if (!m_fdStop.IsValid()) {
        strError = std::string("cannot create the stop event: ") + std::strerror(errno);
        return false;
    }
    // The listener must use strTry, the name the core hands back, because strName may be empty and
    // the core then makes one up.
    return m_core.Attach(
        strName, [&](std::string& strWhy) { return PrepareBridgeDir(strDir, strWhy); },
        [&](const std::string& strTry, std::string& strWhy) {
            return m_socket.Listen(strDir, strTry, strWhy);
        },
        strError);
}

// Only writes to the descriptor, which keeps it usable in a signal handler. The event is not read
// back anywhere, so it stays readable: a stop before Run ends the loop at its first wait, and so
// would any later Run.
void CVirtualBridge::Stop() {
    const std::uint64_t nOne = 1;
    [[maybe_unused]] const ssize_t nWritten = ::write(m_fdStop.Get(), &nOne, sizeof(nOne));
}

void CVirtualBridge::Run(int nStopFd) {
    // The waits' places: the caller's stop descriptor (left out of the wait when negative),
    // the stop event, the listening socket, the UART, then the handles.
    constexpr std::size_t kCallerStop = 0;
    constexpr std::size_t kStopEvent = 1;
    constexpr std::size_t kListener = 2;
    constexpr std::size_t kUart = 3;
    constexpr std::size_t kFirstClient = 4;
    CBridgeWire& wire = m_core.Wire();
    std::vector<pollfd> vPoll;
    while (m_socket.Fd() >= 0) {
        vPoll.clear();
        vPoll.push_back({nStopFd, POLLIN, 0});
        vPoll.push_back({m_fdStop.Get(), POLLIN, 0});
        vPoll.push_back({m_socket.Fd(), POLLIN, 0});
        // Without room, input is not asked for and the bytes stay with the UART. Output is asked
        // for only when something is ready, as a writable UART would otherwise end every wait at
        // once and keep the loop spinning.
        short nUartEvents = 0;
        if (wire.RxHasRoom()) {
            nUartEvents |= POLLIN;
        }
        if (wire.HasTxReady()) {
            nUartEvents |= POLLOUT;
        }
        vPoll.push_back({wire.Uart().PollFd(), nUartEvents, 0});
        // A handle's hang-up is reported even while its packets are not wanted.
        const short nClientEvents = wire.TxHasRoom() ? POLLIN : 0;
        for (const auto& pClient : m_vClients) {
            vPoll.push_back({pClient->Fd(), nClientEvents, 0});
        }
        const std::optional<Clock::time_point> deadline = m_core.NextDeadline(m_vClients);
        timespec timeout{};
        if (deadline) {
            timeout = ToTimespec(*deadline - Clock::now());
        }
        // Without a deadline the null timeout waits for as long as it takes. After EINTR the pass
        // goes on with no events set, which serves no handle but still gives the core its round.
        if (::ppoll(vPoll.data(), vPoll.size(), deadline ? &timeout : nullptr, nullptr) < 0 &&
            errno != EINTR) {
            m_core.Sinks().Warning(std::string("waiting for events failed: ") +
                                   std::strerror(errno));
            break;
        }
        if (vPoll[kCallerStop].revents != 0 || vPoll[kStopEvent].revents != 0) {
            break;
        }
        // Counted before accepting, because new handles have no entry in vPoll yet. With two
        // polled handles vPoll ends at index 5, and serving a third would read index 6.
        const std::size_t nPolledClients = m_vClients.size();
        if ((vPoll[kListener].revents & POLLIN) != 0) {
            AcceptHandles();
        }
        ServeHandles(vPoll, kFirstClient, nPolledClients);
        // Each input report as the application reads it: byte 0 the payload length, then
        // the payload.
        const bool bLoopback = wire.Uart().PollFd() < 0;
        m_core.Round<kInputReportSize, 0>(
            m_vClients, !bLoopback && (vPoll[kUart].revents & (POLLIN | POLLHUP)) != 0, bLoopback);
    }
    // The unplug: no new walk finds the bridge, then every handle sees its end.
    m_socket.Remove();
    m_vClients.clear();
}

void CVirtualBridge::AcceptHandles() {
    for (;;) {
        CUniqueFd fd(::accept4(m_socket.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            // These three errors end the loop quietly. A connection still queued makes the
            // listener readable again, so the next pass picks it up.
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
                m_core.Sinks().Warning(std::string("cannot accept a handle: ") +
                                       std::strerror(errno));
            }
            return;
        }
        m_vClients.push_back(
            std::make_unique<CBridgeClient>(std::move(fd), m_nPacketCost, m_core.Open()));
    }
}

// Closed handles are collected first and erased after the loop, since an earlier erase would break
// the match between m_vClients[i] and vPoll[nFirst + i].
void CVirtualBridge::ServeHandles(const std::vector<pollfd>& vPoll, std::size_t nFirst,
                                  std::size_t nCount) {
    std::vector<std::size_t> vClosed;
    ClientPacket packet;
    for (std::size_t i = 0; i < nCount; ++i) {
        const short nEvents = vPoll[nFirst + i].revents;
        const bool bHungUp = (nEvents & (POLLHUP | POLLERR)) != 0;
        if (nEvents == 0) {
            continue;
        }
        // What a handle wrote before it closed still reaches the UART, in order.
        CBridgeClient::EReceive eResult = CBridgeClient::EReceive::Empty;
        // Room is checked again before each packet, so a busy handle stops when the queue fills
        // and its remaining packets wait in its socket. A hung-up handle is drained regardless,
        // because it is closed right after.
        while ((bHungUp || m_core.Wire().TxHasRoom()) &&
               (eResult = m_vClients[i]->Receive(packet)) == CBridgeClient::EReceive::Packet) {
            HandlePacket(packet);
            packet.vAttached.clear(); // answered or dropped: the bridge keeps none of them
        }
        if (bHungUp || eResult == CBridgeClient::EReceive::Closed) {
            vClosed.push_back(i);
        }
    }
    const Clock::time_point now = Clock::now();
    // Goes from the back so that the remaining indexes stay valid: with 1 and 3 closed, erasing 1
    // first would move 3 to 2.
    for (auto it = vClosed.rbegin(); it != vClosed.rend(); ++it) {
        m_core.Close(m_vClients[*it]->Drops(), now);
        m_vClients.erase(m_vClients.begin() + static_cast<std::ptrdiff_t>(*it));
    }
}

void CVirtualBridge::HandlePacket(ClientPacket& packet) {
    // A request comes with the descriptor its reply goes to; an output report with none.
    if (!packet.bTruncated && !packet.vAttached.empty()) {
        const std::optional<ControlRequest> request = DecodeControlRequest(packet.vBytes);
        if (request && packet.vAttached.size() == 1) {
            AnswerRequest(*request, packet.vAttached.front());
        } else {
            m_core.Drop("a packet of " + std::to_string(packet.vBytes.size()) + " bytes");
        }
        return;
    }
    m_core.TakePacket(packet.vBytes, packet.bTruncated);
}

// The send must neither wait, which would stall every other handle, nor raise SIGPIPE when the
// asker has closed its end.
void CVirtualBridge::AnswerRequest(const ControlRequest& request, const CUniqueFd& fdReply) {
    std::string strEvent;
    const std::vector<std::uint8_t> vReply = m_core.Answer(request, strEvent);
    if (!strEvent.empty()) {
        m_core.Sinks().Event(strEvent);
    }
    // The asker may have given up meanwhile: nothing to do about a failed answer.
    ::send(fdReply.Get(), vReply.data(), vReply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}
