#pragma once

#include "bridge/UartConfigReport.h"
#include "dorvel/Uart.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/WirePacer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where a bridge's news goes: events are the lines of its log ("attached NAME UART",
// "open", "close", "config BAUD 8PS", "dropped N"); warnings are for the person running it.
struct VirtualBridgeSinks {
    std::function<void(const std::string&)> fnEvent;
    std::function<void(const std::string&)> fnWarning;

    // A line to its sink, if there is one.
    void Event(const std::string& strLine) const {
        if (fnEvent) {
            fnEvent(strLine);
        }
    }
    void Warning(const std::string& strLine) const {
        if (fnWarning) {
            fnWarning(strLine);
        }
    }
};

// How a bridge times its traffic. The two are independent: pacing slows the UART's bytes,
// flooding lifts the limit on input reports.
struct VirtualBridgeTiming {
    // Bytes take as long on the wire as the configured baud rate, parity and stop bits do.
    bool bPace = false;
    // Input reports go out as soon as bytes have arrived, as many as they fill, instead of
    // at most one a millisecond as a full-speed USB device is polled. No real bridge is
    // that fast: a burst overflows the queue of a handle that does not read at once.
    bool bFlood = false;
};

// The UART side of a virtual bridge, the same on every system: output reports' payloads
// go onto the wire towards the UART, bytes from the UART become input reports' payloads,
// and feature reports set and read the UART's configuration. What it holds in either
// direction is bounded: the owner stops taking output reports while TxHasRoom() is false
// and stops reading the UART while RxHasRoom() is false. The owner runs it from one
// thread, with the handles' side and the waiting, which differ between systems.
class CBridgeWire {
public:
    using Clock = std::chrono::steady_clock;

    CBridgeWire(std::unique_ptr<CUart> pUart, VirtualBridgeTiming timing);

    CUart& Uart() const { return *m_pUart; }
    // Applies the bridge's power-on settings, 9600 8N1.
    void PowerOn();

    bool TxHasRoom() const;
    bool RxHasRoom() const;
    // Bytes are done on the wire and wait for the UART to take them.
    bool HasTxReady() const { return !m_vTxReady.empty(); }

    // One 33-byte output report from a handle. Empty when taken; otherwise why the bridge
    // drops it.
    std::optional<std::string> TakeOutputReport(std::span<const std::uint8_t> report,
                                                Clock::time_point now);
    // The reply to a feature request (byte 0 kReplyTaken or kReplyRefused; any other
    // request is refused); a configuration that was applied sets strEvent to its "config"
    // line.
    std::vector<std::uint8_t> Answer(const ControlRequest& request, std::string& strEvent);

    // Hands the bytes done on the wire to the UART; how many it took.
    std::size_t SendToUart(Clock::time_point now);
    // Reads what the UART has received, as far as there is room; how many bytes.
    std::size_t ReceiveFromUart(Clock::time_point now);
    // A UART with no descriptor to wait on has its lines wired together: what it takes is
    // there to receive at once, and it takes more once that has been received. It holds few
    // bytes, so they move in turns until neither side has room or anything to give.
    void CarryThroughLoopback(Clock::time_point now);
    // The payloads of the input reports due now, oldest first, each 1 to 31 bytes: at most
    // one a poll interval, or all that arrived when flooding.
    std::vector<std::vector<std::uint8_t>> TakeInputPayloads(Clock::time_point now);
    // When the wire or the next poll needs the owner next; empty when nothing waits.
    std::optional<Clock::time_point> NextDeadline() const;

private:
    std::size_t RxHeld() const;
    void ApplySettings(const UartSettings& settings);
    std::vector<std::uint8_t> TakeArrived(std::size_t nCount);

    std::unique_ptr<CUart> m_pUart;
    VirtualBridgeTiming m_timing;
    UartSettings m_settings;
    CWirePacer m_txWire;
    std::vector<std::uint8_t> m_vTxReady; // done on the wire, not yet taken by the UART
    CWirePacer m_rxWire;
    std::vector<std::uint8_t> m_vRxArrived; // received, not yet in an input report
    // The interrupt-IN poll that may carry the next input report.
    Clock::time_point m_tNextPoll{};
};
