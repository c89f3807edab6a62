#include "dorvel/BridgeWire.h"

#include "dorvel/WireTime.h"

#include <algorithm>
#include <array>

namespace {

// Bytes the bridge holds in either direction; beyond this it stops taking output reports
// (a handle's writes then wait, as on a busy device) or stops reading the UART (the
// far end's writer then waits, as with flow control).
constexpr std::size_t kWireLimit = 4096;
// A paced UART drains slowly; like a device's small transmit FIFO, the bridge then takes
// output reports only while few bytes wait, so a writer's reports complete at about the
// pace of the wire.
constexpr std::size_t kPacedTxLimit = 64;
// A full-speed USB device's interrupt-IN endpoint is polled once a frame, every
// millisecond: one input report at the most, with up to 31 of the bytes that arrived
// meanwhile. A handle's queue of 63 reports thus lasts its reader 63 ms.
constexpr std::chrono::milliseconds kPollInterval{1};

} // namespace

CBridgeWire::CBridgeWire(std::unique_ptr<CUart> pUart, VirtualBridgeTiming timing)
    : m_pUart(std::move(pUart)), m_timing(timing) {}

void CBridgeWire::PowerOn() {
    m_pUart->Apply(m_settings);
    ApplySettings(m_settings);
}

bool CBridgeWire::TxHasRoom() const {
    return m_txWire.Waiting() + m_vTxReady.size() < (m_timing.bPace ? kPacedTxLimit : kWireLimit);
}

bool CBridgeWire::RxHasRoom() const {
    return RxHeld() < kWireLimit;
}

std::size_t CBridgeWire::RxHeld() const {
    return m_rxWire.Waiting() + m_vRxArrived.size();
}

void CBridgeWire::ApplySettings(const UartSettings& settings) {
    m_settings = settings;
    const std::chrono::nanoseconds byteTime =
        m_timing.bPace ? WireByteTime(settings) : std::chrono::nanoseconds(0);
    m_txWire.SetByteTime(byteTime);
    m_rxWire.SetByteTime(byteTime);
}

std::optional<std::string> CBridgeWire::TakeOutputReport(std::span<const std::uint8_t> report,
                                                         Clock::time_point now) {
    // The bridge's reports have no identifiers: a HID driver would hand a device all 33
    // bytes of a report that starts with any other, which no output report of it matches.
    if (report[0] != 0) {
        return "an output report with report identifier " + std::to_string(report[0]);
    }
    const std::size_t nPayload = report[1];
    if (nPayload < 1 || nPayload > kMaxReportPayload) {
        return "an output report with payload length " + std::to_string(nPayload);
    }
    m_txWire.Push(report.data() + 2, nPayload, now);
    return std::nullopt;
}

std::vector<std::uint8_t> CBridgeWire::Answer(const ControlRequest& request,
                                              std::string& strEvent) {
    std::vector<std::uint8_t> vReply{kReplyRefused};
    if (request.eOp == EControlOp::SetFeature) {
        const std::optional<UartSettings> settings = ParseUartConfigReport(request.vBody);
        if (settings && m_pUart->Apply(*settings)) {
            ApplySettings(*settings);
            vReply[0] = kReplyTaken;
            strEvent = "config " + FormatUartSettings(*settings);
        }
    } else if (request.eOp == EControlOp::GetFeature && request.vBody.size() == 1 &&
               request.vBody[0] == 0) {
        // The one feature report, identifier 0.
        const UartConfigReport report = MakeUartConfigReport(m_settings);
        vReply[0] = kReplyTaken;
        vReply.insert(vReply.end(), report.begin(), report.end());
    }
    return vReply;
}

std::size_t CBridgeWire::SendToUart(Clock::time_point now) {
    const std::vector<std::uint8_t> vDone = m_txWire.TakeDone(now);
    m_vTxReady.insert(m_vTxReady.end(), vDone.begin(), vDone.end());
    if (m_vTxReady.empty()) {
        return 0;
    }
    const std::size_t nTaken = m_pUart->Send(m_vTxReady);
    m_vTxReady.erase(m_vTxReady.begin(), m_vTxReady.begin() + static_cast<std::ptrdiff_t>(nTaken));
    return nTaken;
}

std::size_t CBridgeWire::ReceiveFromUart(Clock::time_point now) {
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

void CBridgeWire::CarryThroughLoopback(Clock::time_point now) {
    std::size_t nMoved = 0;
    do {
        nMoved = ReceiveFromUart(now) + SendToUart(now);
    } while (nMoved > 0);
}

std::vector<std::vector<std::uint8_t>> CBridgeWire::TakeInputPayloads(Clock::time_point now) {
    const std::vector<std::uint8_t> vDone = m_rxWire.TakeDone(now);
    m_vRxArrived.insert(m_vRxArrived.end(), vDone.begin(), vDone.end());
    std::vector<std::vector<std::uint8_t>> vPayloads;
    if (m_vRxArrived.empty()) {
        return vPayloads;
    }
    if (m_timing.bFlood) {
        while (!m_vRxArrived.empty()) {
            vPayloads.push_back(TakeArrived(kMaxReportPayload));
        }
        return vPayloads;
    }
    if (now < m_tNextPoll) {
        return vPayloads;
    }
    // Polls keep to their frames while reports follow each other, so that late wake-ups
    // do not slow the rate down; after a pause the frames start again from now.
    m_tNextPoll = (now - m_tNextPoll < kPollInterval ? m_tNextPoll : now) + kPollInterval;
    vPayloads.push_back(TakeArrived(kMaxReportPayload));
    return vPayloads;
}

std::vector<std::uint8_t> CBridgeWire::TakeArrived(std::size_t nCount) {
    const auto end =
        m_vRxArrived.begin() + static_cast<std::ptrdiff_t>(std::min(nCount, m_vRxArrived.size()));
    std::vector<std::uint8_t> vBytes(m_vRxArrived.begin(), end);
    m_vRxArrived.erase(m_vRxArrived.begin(), end);
    return vBytes;
}

std::optional<CBridgeWire::Clock::time_point> CBridgeWire::NextDeadline() const {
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
    return deadline;
}
