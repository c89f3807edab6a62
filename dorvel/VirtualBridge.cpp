#include "dorvel/VirtualBridge.h"

#include "dorvel/VirtualBridgeDir.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Names made for a bridge without --serial sort by attach time: vb-YYYYMMDDTHHMMSS.nnnnnnnnnZ.
std::string MakeUniqueName() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    std::array<char, 64> szName{};
    const std::size_t nDate = std::strftime(szName.data(), szName.size(), "vb-%Y%m%dT%H%M%S", &utc);
    // strftime returns the length without the terminator, so the fraction overwrites it and
    // continues the same string. Padding to nine digits keeps text order equal to time order: 5 ns
    // becomes .000000005Z, which sorts before .000000040Z.
    std::snprintf(szName.data() + nDate, szName.size() - nDate, ".%09ldZ", now.tv_nsec);
    return szName.data();
}

// ppoll rejects a negative timeout, so a deadline already past becomes zero and the wait returns
// at once. 1.5 s becomes 1 second and 500000000 nanoseconds.
timespec ToTimespec(std::chrono::nanoseconds duration) {
    duration = std::max(duration, std::chrono::nanoseconds(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

} // namespace

// The stop event exists from construction, so a Stop() made before Run() is not lost. A failure to
// create it is kept until Attach(), which can report it.
CVirtualBridge::CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                               VirtualBridgeTiming timing)
    : m_wire(std::move(pUart), timing), m_sinks(std::move(sinks)),
      m_fdStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_nPacketCost(MeasureInputReportCost()) {}

CVirtualBridge::~CVirtualBridge() = default;

bool CVirtualBridge::Attach(const std::string& strDir, const std::string& strName,
                            std::string& strError) {
    if (!m_fdStop.IsValid()) {
        strError = std::string("cannot create the stop event: ") + std::strerror(errno);
        return false;
    }
    if (!strName.empty() && !IsValidBridgeName(strName)) {
        strError = "not a usable bridge name: " + strName;
        return false;
    }
    if (!PrepareBridgeDir(strDir, strError)) {
        return false;
    }
    // A made-up name can only clash with a bridge attached in the same nanosecond.
    const int nTries = strName.empty() ? 3 : 1;
    for (int nTry = 0; nTry < nTries; ++nTry) {
        m_strName = strName.empty() ? MakeUniqueName() : strName;
        if (m_socket.Listen(strDir, m_strName, strError)) {
            m_strSerial = strName;
            m_wire.PowerOn();
            m_sinks.Event("attached " + m_strName + ' ' + m_wire.Uart().Describe());
            return true;
        }
    }
    return false;
}

// Raises the event's counter, which Run() polls but never reads back. The stop therefore stays in
// force: a later Run() would end after its first wait too.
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
    std::vector<pollfd> vPoll;
    while (m_socket.Fd() >= 0) {
        vPoll.clear();
        vPoll.push_back({nStopFd, POLLIN, 0});
        vPoll.push_back({m_fdStop.Get(), POLLIN, 0});
        vPoll.push_back({m_socket.Fd(), POLLIN, 0});
        // Without room the UART is not read, so its bytes wait outside the bridge. Writability is
        // asked for only when bytes are ready, because an idle UART is nearly always writable and
        // would turn the loop into a busy one.
        short nUartEvents = 0;
        if (m_wire.RxHasRoom()) {
            nUartEvents |= POLLIN;
        }
        if (m_wire.HasTxReady()) {
            nUartEvents |= POLLOUT;
        }
        vPoll.push_back({m_wire.Uart().PollFd(), nUartEvents, 0});
        // A handle's hang-up is reported even while its packets are not wanted.
        const short nClientEvents = m_wire.TxHasRoom() ? POLLIN : 0;
        // Handles are added in the order of m_vClients, so place kFirstClient + i belongs to
        // m_vClients[i]. ServeHandles() relies on this.
        for (const auto& pClient : m_vClients) {
            vPoll.push_back({pClient->Fd(), nClientEvents, 0});
        }
        const std::optional<Clock::time_point> deadline = NextDeadline();
        timespec timeout{};
        if (deadline) {
            timeout = ToTimespec(*deadline - Clock::now());
        }
        // With no deadline the null timeout waits until a descriptor has an event. A signal
        // (EINTR) is no failure: all revents are zero then, and the turn goes on to do whatever
        // has come due by time.
        if (::ppoll(vPoll.data(), vPoll.size(), deadline ? &timeout : nullptr, nullptr) < 0 &&
            errno != EINTR) {
            m_sinks.Warning(std::string("waiting for events failed: ") + std::strerror(errno));
            break;
        }
        // Any event counts, not just POLLIN, so a caller that closes the far end of a stop pipe
        // (POLLHUP) ends the run as well.
        if (vPoll[kCallerStop].revents != 0 || vPoll[kStopEvent].revents != 0) {
            break;
        }
        // Counted before accepting, because AcceptHandles() appends handles that have no place in
        // vPoll. With two polled handles and one new one, places 4 and 5 are served and the third
        // handle waits for the next turn.
        const std::size_t nPolledClients = m_vClients.size();
        if ((vPoll[kListener].revents & POLLIN) != 0) {
            AcceptHandles();
        }
        ServeHandles(vPoll, kFirstClient, nPolledClients);
        Clock::time_point now = Clock::now();
        // Tried every turn whatever the poll said, since ServeHandles() may just have added bytes
        // for the UART.
        m_wire.SendToUart(now);
        if (m_wire.Uart().PollFd() >= 0 && (vPoll[kUart].revents & (POLLIN | POLLHUP)) != 0) {
            m_wire.ReceiveFromUart(now);
        }
        // The clock is read again so that what came due during the reads and writes above still
        // goes out in this turn.
        now = Clock::now();
        DeliverInputReports(now);
        if (m_wire.Uart().PollFd() < 0) {
            m_wire.CarryThroughLoopback(now);
        }
        ReportDrops(now);
    }
    // The unplug: no new walk finds the bridge, then every handle sees its end.
    m_socket.Remove();
    m_vClients.clear();
}

// Picks the earliest of the wire's next time and every handle's next drop line. If the wire is due
// in 40 ms and a handle's line in 15 ms, the wait is 15 ms; if nothing is due, the result is
// empty.
std::optional<CVirtualBridge::Clock::time_point> CVirtualBridge::NextDeadline() const {
    std::optional<Clock::time_point> deadline = m_wire.NextDeadline();
    const auto consider = [&deadline](std::optional<Clock::time_point> candidate) {
        if (candidate && (!deadline || *candidate < *deadline)) {
            deadline = candidate;
        }
    };
    for (const auto& pClient : m_vClients) {
        consider(pClient->Drops().NextLine());
    }
    return deadline;
}

void CVirtualBridge::AcceptHandles() {
    for (;;) {
        CUniqueFd fd(::accept4(m_socket.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
                m_sinks.Warning(std::string("cannot accept a handle: ") + std::strerror(errno));
            }
            return;
        }
        m_vClients.push_back(
            std::make_unique<CBridgeClient>(std::move(fd), m_nPacketCost, ++m_nOpenedHandles));
        m_sinks.Event("open");
    }
}

void CVirtualBridge::ServeHandles(const std::vector<pollfd>& vPoll, std::size_t nFirst,
                                  std::size_t nCount) {
    // Closed handles are only noted during the loop: erasing one at once would shift the rest away
    // from their places in vPoll.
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
        // A full wire stops the reading, and the remaining packets stay in the handle's socket,
        // which in time blocks its writer. A handle that hung up is drained even without room,
        // because it is removed below.
        while ((bHungUp || m_wire.TxHasRoom()) &&
               (eResult = m_vClients[i]->Receive(packet)) == CBridgeClient::EReceive::Packet) {
            HandlePacket(packet);
            packet.vAttached.clear(); // answered or dropped: the bridge keeps none of them
        }
        if (bHungUp || eResult == CBridgeClient::EReceive::Closed) {
            vClosed.push_back(i);
        }
    }
    const Clock::time_point now = Clock::now();
    // Goes from the back so that earlier indexes stay valid: with 1 and 3 closed, erasing 3 first
    // leaves 1 where it was. The last drop line is taken before the client goes.
    for (auto it = vClosed.rbegin(); it != vClosed.rend(); ++it) {
        CBridgeClient& client = *m_vClients[*it];
        if (const std::optional<std::string> strLine = client.Drops().TakeLine(now, true)) {
            m_sinks.Event(*strLine);
        }
        m_vClients.erase(m_vClients.begin() + static_cast<std::ptrdiff_t>(*it));
        m_sinks.Event("close");
    }
}

void CVirtualBridge::HandlePacket(ClientPacket& packet) {
    // Checked first, since the bytes kept from a cut packet could have a valid size by chance.
    if (packet.bTruncated) {
        DropPacket("a packet longer than any report");
        return;
    }
    if (packet.vBytes.size() == kOutputReportSize && packet.vAttached.empty()) {
        if (const std::optional<std::string> strWhy =
                m_wire.TakeOutputReport(packet.vBytes, Clock::now())) {
            DropPacket(*strWhy);
        }
        return;
    }
    // A request needs exactly one descriptor, the place for its answer. A 33-byte packet with a
    // descriptor attached also gets here, fails to decode because of its size, and is dropped.
    const std::optional<ControlRequest> request = DecodeControlRequest(packet.vBytes);
    if (request && packet.vAttached.size() == 1) {
        AnswerRequest(*request, packet.vAttached.front());
        return;
    }
    DropPacket("a packet of " + std::to_string(packet.vBytes.size()) + " bytes");
}

void CVirtualBridge::AnswerRequest(const ControlRequest& request, const CUniqueFd& fdReply) {
    std::string strEvent;
    const std::vector<std::uint8_t> vReply = request.eOp == EControlOp::GetSerialNumber
                                                 ? SerialNumberReply(m_strSerial)
                                                 : m_wire.Answer(request, strEvent);
    if (!strEvent.empty()) {
        m_sinks.Event(strEvent);
    }
    // The asker may have given up meanwhile: nothing to do about a failed answer.
    ::send(fdReply.Get(), vReply.data(), vReply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void CVirtualBridge::DropPacket(const std::string& strWhy) {
    // The counter is atomic because DroppedPackets() may be called from another thread while Run()
    // is working.
    const std::uint64_t nDropped = ++m_nDroppedPackets;
    m_sinks.Warning("dropped " + strWhy + " (" + std::to_string(nDropped) + " so far)");
}

// Each input report to every handle, as the application reads it: byte 0 the payload
// length, then the payload.
void CVirtualBridge::DeliverInputReports(Clock::time_point now) {
    for (const std::vector<std::uint8_t>& vPayload : m_wire.TakeInputPayloads(now)) {
        // Starts zeroed for each payload, so short ones are padded: three bytes give a 3, the
        // bytes and 28 zeros. A payload must not exceed 31 bytes, or the copy would run past the
        // report.
        std::array<std::uint8_t, kInputReportSize> report{};
        report[0] = static_cast<std::uint8_t>(vPayload.size());
        std::ranges::copy(vPayload, report.begin() + 1);
        for (const auto& pClient : m_vClients) {
            pClient->Deliver(report);
        }
    }
}

// NextDeadline() includes each handle's next line, so the loop wakes for these even when no
// traffic arrives.
void CVirtualBridge::ReportDrops(Clock::time_point now) {
    for (const auto& pClient : m_vClients) {
        if (const std::optional<std::string> strLine = pClient->Drops().TakeLine(now)) {
            m_sinks.Event(*strLine);
        }
    }
}
