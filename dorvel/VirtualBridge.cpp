#include "dorvel/VirtualBridge.h"

#include "dorvel/VirtualBridgeDir.h"
#include "dorvel/WireTime.h"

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

// Bytes the bridge holds in either direction; beyond this it stops taking output reports
// (a handle's writes then wait, as on a busy device) or stops reading the UART (the
// pseudo-terminal's writer then waits, as with flow control).
constexpr std::size_t kWireLimit = 4096;
// A paced UART drains slowly; like a device's small transmit FIFO, the bridge then takes
// output reports only while few bytes wait, so a writer's reports complete at about the
// pace of the wire.
constexpr std::size_t kPacedTxLimit = 64;
// A full-speed USB device's interrupt-IN endpoint is polled once a frame, every
// millisecond: one input report at the most, with up to 31 of the bytes that arrived
// meanwhile. A handle's queue of 63 reports thus lasts its reader 63 ms.
constexpr std::chrono::milliseconds kPollInterval{1};

// Names made for a bridge without --serial sort by attach time: vb-YYYYMMDDTHHMMSS.nnnnnnnnnZ.
std::string MakeUniqueName() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    std::array<char, 64> szName{};
    const std::size_t nDate = std::strftime(szName.data(), szName.size(), "vb-%Y%m%dT%H%M%S", &utc);
    std::snprintf(szName.data() + nDate, szName.size() - nDate, ".%09ldZ", now.tv_nsec);
    return szName.data();
}

timespec ToTimespec(std::chrono::nanoseconds duration) {
    duration = std::max(duration, std::chrono::nanoseconds(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

} // namespace

CVirtualBridge::CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                               VirtualBridgeTiming timing)
    : m_pUart(std::move(pUart)), m_sinks(std::move(sinks)), m_timing(timing),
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
            // The UART starts at the bridge's power-on settings, 9600 8N1.
            m_pUart->Apply(m_settings);
            ApplySettings(m_settings);
            Event("attached " + m_strName + ' ' + m_pUart->Describe());
            return true;
        }
    }
    return false;
}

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
        short nUartEvents = 0;
        if (RxHeld() < kWireLimit) {
            nUartEvents |= POLLIN;
        }
        if (!m_vTxReady.empty()) {
            nUartEvents |= POLLOUT;
        }
        vPoll.push_back({m_pUart->PollFd(), nUartEvents, 0});
        // A handle's hang-up is reported even while its packets are not wanted.
        const short nClientEvents = TxHasRoom() ? POLLIN : 0;
        for (const auto& pClient : m_vClients) {
            vPoll.push_back({pClient->Fd(), nClientEvents, 0});
        }
        const std::optional<Clock::time_point> deadline = NextDeadline();
        timespec timeout{};
        if (deadline) {
            timeout = ToTimespec(*deadline - Clock::now());
        }
        if (::ppoll(vPoll.data(), vPoll.size(), deadline ? &timeout : nullptr, nullptr) < 0 &&
            errno != EINTR) {
            Warning(std::string("waiting for events failed: ") + std::strerror(errno));
            break;
        }
        if (vPoll[kCallerStop].revents != 0 || vPoll[kStopEvent].revents != 0) {
            break;
        }
        const std::size_t nPolledClients = m_vClients.size();
        if ((vPoll[kListener].revents & POLLIN) != 0) {
            AcceptHandles();
        }
        ServeHandles(vPoll, kFirstClient, nPolledClients);
        Clock::time_point now = Clock::now();
        SendToUart(now);
        if (m_pUart->PollFd() >= 0 && (vPoll[kUart].revents & (POLLIN | POLLHUP)) != 0) {
            ReceiveFromUart(now);
        }
        now = Clock::now();
        DeliverInputReports(now);
        if (m_pUart->PollFd() < 0) {
            CarryThroughLoopback(now);
        }
        ReportDrops(now);
    }
    // The unplug: no new walk finds the bridge, then every handle sees its end.
    m_socket.Remove();
    m_vClients.clear();
}

bool CVirtualBridge::TxHasRoom() const {
    return m_txWire.Waiting() + m_vTxReady.size() < (m_timing.bPace ? kPacedTxLimit : kWireLimit);
}

std::size_t CVirtualBridge::RxHeld() const {
    return m_rxWire.Waiting() + m_vRxArrived.size();
}

void CVirtualBridge::ApplySettings(const UartSettings& settings) {
    m_settings = settings;
    const std::chrono::nanoseconds byteTime =
        m_timing.bPace ? WireByteTime(settings) : std::chrono::nanoseconds(0);
    m_txWire.SetByteTime(byteTime);
    m_rxWire.SetByteTime(byteTime);
}

std::optional<CVirtualBridge::Clock::time_point> CVirtualBridge::NextDeadline() const {
    std::optional<Clock::time_point> deadline;
    const auto consider = [&deadline](std::optional<Clock::time_point> candidate) {
        if (candidate && (!deadline || *candidate < *deadline)) {
            deadline = candidate;
        }
    };
    consider(m_txWire.NextDone());
    consider(m_rxWire.NextDone());
    if (!m_vRxArrived.empty()) {
        // Never advanced when flooding: then the bytes go out at once.
        consider(m_tNextPoll);
    }
    for (const auto& pClient : m_vClients) {
        consider(pClient->NextDropLine());
    }
    return deadline;
}

void CVirtualBridge::AcceptHandles() {
    for (;;) {
        CUniqueFd fd(::accept4(m_socket.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
                Warning(std::string("cannot accept a handle: ") + std::strerror(errno));
            }
            return;
        }
        m_vClients.push_back(std::make_unique<CBridgeClient>(std::move(fd), m_nPacketCost));
        Event("open");
    }
}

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
        while ((bHungUp || TxHasRoom()) &&
               (eResult = m_vClients[i]->Receive(packet)) == CBridgeClient::EReceive::Packet) {
            HandlePacket(packet);
            packet.vAttached.clear(); // answered or dropped: the bridge keeps none of them
        }
        if (bHungUp || eResult == CBridgeClient::EReceive::Closed) {
            vClosed.push_back(i);
        }
    }
    const Clock::time_point now = Clock::now();
    for (auto it = vClosed.rbegin(); it != vClosed.rend(); ++it) {
        CBridgeClient& client = *m_vClients[*it];
        if (client.PendingDrops() > 0) {
            Event("dropped " + std::to_string(client.TakeDrops(now)));
        }
        m_vClients.erase(m_vClients.begin() + static_cast<std::ptrdiff_t>(*it));
        Event("close");
    }
}

void CVirtualBridge::HandlePacket(ClientPacket& packet) {
    if (packet.bTruncated) {
        DropPacket("a packet longer than any report");
        return;
    }
    if (packet.vBytes.size() == kOutputReportSize && packet.vAttached.empty()) {
        // The bridge's reports have no identifiers: hidraw would hand a device all 33 bytes
        // of a report that starts with any other, which no output report of it matches.
        if (packet.vBytes[0] != 0) {
            DropPacket("an output report with report identifier " +
                       std::to_string(packet.vBytes[0]));
            return;
        }
        const std::size_t nPayload = packet.vBytes[1];
        if (nPayload < 1 || nPayload > kMaxReportPayload) {
            DropPacket("an output report with payload length " + std::to_string(nPayload));
            return;
        }
        m_txWire.Push(packet.vBytes.data() + 2, nPayload, Clock::now());
        return;
    }
    const std::optional<ControlRequest> request = DecodeControlRequest(packet.vBytes);
    if (request && packet.vAttached.size() == 1) {
        AnswerRequest(*request, packet.vAttached.front());
        return;
    }
    DropPacket("a packet of " + std::to_string(packet.vBytes.size()) + " bytes");
}

void CVirtualBridge::AnswerRequest(const ControlRequest& request, const CUniqueFd& fdReply) {
    std::vector<std::uint8_t> vReply{kReplyRefused};
    if (request.eOp == EControlOp::SetFeature) {
        const std::optional<UartSettings> settings = ParseUartConfigReport(request.vBody);
        if (settings && m_pUart->Apply(*settings)) {
            ApplySettings(*settings);
            vReply[0] = kReplyTaken;
            Event("config " + FormatUartSettings(*settings));
        }
    } else if (request.vBody.size() == 1 && request.vBody[0] == 0) {
        // The one feature report, identifier 0.
        const UartConfigReport report = MakeUartConfigReport(m_settings);
        vReply[0] = kReplyTaken;
        vReply.insert(vReply.end(), report.begin(), report.end());
    }
    // The asker may have given up meanwhile: nothing to do about a failed answer.
    ::send(fdReply.Get(), vReply.data(), vReply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void CVirtualBridge::DropPacket(const std::string& strWhy) {
    const std::uint64_t nDropped = ++m_nDroppedPackets;
    Warning("dropped " + strWhy + " (" + std::to_string(nDropped) + " so far)");
}

std::size_t CVirtualBridge::SendToUart(Clock::time_point now) {
    const std::vector<std::uint8_t> vDone = m_txWire.TakeDone(now);
    m_vTxReady.insert(m_vTxReady.end(), vDone.begin(), vDone.end());
    if (m_vTxReady.empty()) {
        return 0;
    }
    const std::size_t nTaken = m_pUart->Send(m_vTxReady);
    m_vTxReady.erase(m_vTxReady.begin(), m_vTxReady.begin() + static_cast<std::ptrdiff_t>(nTaken));
    return nTaken;
}

std::size_t CVirtualBridge::ReceiveFromUart(Clock::time_point now) {
    const std::size_t nRoom = kWireLimit - std::min(kWireLimit, RxHeld());
    if (nRoom == 0) {
        return 0;
    }
    std::array<std::uint8_t, kWireLimit> buffer{};
    const std::size_t nRead = m_pUart->Receive(std::span(buffer).first(nRoom));
    if (m_pUart->ReceiveTakesWireTime()) {
        m_rxWire.Push(buffer.data(), nRead, now);
    } else {
        m_vRxArrived.insert(m_vRxArrived.end(), buffer.begin(),
                            buffer.begin() + static_cast<std::ptrdiff_t>(nRead));
    }
    return nRead;
}

// A UART with no descriptor to wait on has its lines wired together: what it takes is
// there to receive at once, and it takes more once that has been received. It holds few
// bytes, so they move in turns until neither side has room or anything to give.
void CVirtualBridge::CarryThroughLoopback(Clock::time_point now) {
    std::size_t nMoved = 0;
    do {
        nMoved = ReceiveFromUart(now) + SendToUart(now);
    } while (nMoved > 0);
}

void CVirtualBridge::DeliverInputReports(Clock::time_point now) {
    const std::vector<std::uint8_t> vDone = m_rxWire.TakeDone(now);
    m_vRxArrived.insert(m_vRxArrived.end(), vDone.begin(), vDone.end());
    if (m_vRxArrived.empty()) {
        return;
    }
    if (m_timing.bFlood) {
        for (std::size_t nPos = 0; nPos < m_vRxArrived.size();) {
            nPos += SendInputReport(nPos);
        }
        m_vRxArrived.clear();
        return;
    }
    if (now < m_tNextPoll) {
        return;
    }
    // Polls keep to their frames while reports follow each other, so that late wake-ups
    // do not slow the rate down; after a pause the frames start again from now.
    m_tNextPoll = (now - m_tNextPoll < kPollInterval ? m_tNextPoll : now) + kPollInterval;
    const std::size_t nPayload = SendInputReport(0);
    m_vRxArrived.erase(m_vRxArrived.begin(),
                       m_vRxArrived.begin() + static_cast<std::ptrdiff_t>(nPayload));
}

// One input report to every handle, as the application reads it: byte 0 the payload
// length, then up to 31 of the bytes that arrived, from nFrom on. Returns the payload
// length.
std::size_t CVirtualBridge::SendInputReport(std::size_t nFrom) {
    const std::size_t nPayload = std::min(kMaxReportPayload, m_vRxArrived.size() - nFrom);
    std::array<std::uint8_t, kInputReportSize> report{};
    report[0] = static_cast<std::uint8_t>(nPayload);
    std::copy_n(m_vRxArrived.begin() + static_cast<std::ptrdiff_t>(nFrom), nPayload,
                report.begin() + 1);
    for (const auto& pClient : m_vClients) {
        pClient->Deliver(report);
    }
    return nPayload;
}

void CVirtualBridge::ReportDrops(Clock::time_point now) {
    for (const auto& pClient : m_vClients) {
        if (pClient->DropLineDue(now)) {
            Event("dropped " + std::to_string(pClient->TakeDrops(now)));
        }
    }
}

void CVirtualBridge::Event(const std::string& strLine) const {
    if (m_sinks.fnEvent) {
        m_sinks.fnEvent(strLine);
    }
}

void CVirtualBridge::Warning(const std::string& strLine) const {
    if (m_sinks.fnWarning) {
        m_sinks.fnWarning(strLine);
    }
}
