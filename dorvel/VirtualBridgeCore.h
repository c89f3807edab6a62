#pragma once

#include "dorvel/BridgeWire.h"
#include "dorvel/DropTally.h"
#include "dorvel/Uart.h"
#include "dorvel/VirtualProtocol.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Names made for a bridge without --serial sort by attach time: vb-YYYYMMDDTHHMMSS.nnnnnnnnnZ.
std::string MakeUniqueBridgeName(std::chrono::system_clock::time_point now);

// What a virtual bridge does the same on every system, between the waits and the transport
// to its handles that each system has of its own: its name, its log, the wire to the UART,
// the packets it drops, and the round that follows each wait. The owner runs it from the
// one thread that runs the bridge; a handle type T has Deliver(report) and Drops().
class CVirtualBridgeCore {
public:
    using Clock = std::chrono::steady_clock;
    // Makes ready what every name needs (the bridges' folder), then listens under a name:
    // each false with a message that names the path and the system's reason.
    using PrepareFn = std::function<bool(std::string& strError)>;
    using ListenFn = std::function<bool(const std::string& strName, std::string& strError)>;

    CVirtualBridgeCore(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                       VirtualBridgeTiming timing);

    // Listens as strName, or as a unique name when it is empty, then powers the wire on and
    // reports "attached". A name given is also the bridge's serial number; a made-up one is
    // not, as it changes with every attach.
    bool Attach(const std::string& strName, const PrepareFn& fnPrepare, const ListenFn& fnListen,
                std::string& strError);

    const std::string& Name() const { return m_strName; }
    CBridgeWire& Wire() { return m_wire; }
    const CBridgeWire& Wire() const { return m_wire; }
    const VirtualBridgeSinks& Sinks() const { return m_sinks; }

    // A new handle: its number, which its drop lines name; the log says "open".
    std::uint64_t Open();
    // A handle's end: its last drop line, then "close".
    void Close(CDropTally& drops, Clock::time_point now);

    // The reply to a feature request; a configuration applied sets strEvent to its line.
    std::vector<std::uint8_t> Answer(const ControlRequest& request, std::string& strEvent);
    // A packet from a handle that is not a request: an output report, or dropped.
    void TakePacket(std::span<const std::uint8_t> bytes, bool bTruncated);
    // A packet that was neither a valid output report nor a request.
    void Drop(const std::string& strWhy);
    // Callable from any thread.
    std::uint64_t DroppedPackets() const { return m_nDroppedPackets.load(); }

    // The wire's next deadline, or an earlier drop line of a handle; empty when none.
    template <class T>
    std::optional<Clock::time_point>
    NextDeadline(const std::vector<std::unique_ptr<T>>& vClients) const {
        std::optional<Clock::time_point> deadline = m_wire.NextDeadline();
        for (const auto& pClient : vClients) {
            const std::optional<Clock::time_point> line = pClient->Drops().NextLine();
            if (line && (!deadline || *line < *deadline)) {
                deadline = line;
            }
        }
        return deadline;
    }

    // After each wait, once the handles were served: the bytes done on the wire go to the
    // UART, what the UART received (bUartReadable) comes in, the input reports due go to
    // every handle, a UART without a far end (bLoopback) carries its bytes round, and the
    // drops due are told. An input report is nSize bytes, the payload length at
    // nLengthAt, the payload after it, zero-filled.
    template <std::size_t nSize, std::size_t nLengthAt, class T>
    void Round(const std::vector<std::unique_ptr<T>>& vClients, bool bUartReadable,
               bool bLoopback) {
        static_assert(nLengthAt + 1 + kMaxReportPayload <= nSize);
        Clock::time_point now = Clock::now();
        m_wire.SendToUart(now);
        if (bUartReadable) {
            m_wire.ReceiveFromUart(now);
        }
        now = Clock::now();
        for (const std::vector<std::uint8_t>& vPayload : m_wire.TakeInputPayloads(now)) {
            std::array<std::uint8_t, nSize> report{};
            report[nLengthAt] = static_cast<std::uint8_t>(vPayload.size());
            std::ranges::copy(vPayload, report.begin() + nLengthAt + 1);
            for (const auto& pClient : vClients) {
                pClient->Deliver(report);
            }
        }
        if (bLoopback) {
            m_wire.CarryThroughLoopback(now);
        }
        for (const auto& pClient : vClients) {
            if (const std::optional<std::string> strLine = pClient->Drops().TakeLine(now)) {
                m_sinks.Event(*strLine);
            }
        }
    }

private:
    CBridgeWire m_wire;
    VirtualBridgeSinks m_sinks;
    std::string m_strName;
    std::string m_strSerial; // the name given, which is its serial number; empty for none
    // Handles opened so far: the last one's number in the log.
    std::uint64_t m_nOpenedHandles = 0;
    std::atomic<std::uint64_t> m_nDroppedPackets{0};
};
