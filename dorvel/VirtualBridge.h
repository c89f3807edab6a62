#pragma once

#include "bridge/UartConfigReport.h"
#include "dorvel/BridgeClient.h"
#include "dorvel/BridgeSocket.h"
#include "dorvel/Uart.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/WirePacer.h"
#include "platform/posix/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pollfd;

// Where a bridge's news goes: events are the lines of its log ("attached NAME UART",
// "open", "close", "config BAUD 8PS", "dropped N"); warnings are for the person running it.
struct VirtualBridgeSinks {
    std::function<void(const std::string&)> fnEvent;
    std::function<void(const std::string&)> fnWarning;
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

// A simulated bridge: a listening socket that handles connect to, and a UART. Bytes from
// the UART go to every handle as input reports; output reports' payloads go to the UART;
// configuration reports set the UART. One thread runs the whole bridge in Run(). What it
// holds in either direction is bounded: when the handles' side is slower than the UART's,
// the far end of the UART waits, and when the UART is slower, the handles' writes wait.
class CVirtualBridge {
public:
    using Clock = std::chrono::steady_clock;

    CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                   VirtualBridgeTiming timing);
    CVirtualBridge(const CVirtualBridge&) = delete;
    CVirtualBridge& operator=(const CVirtualBridge&) = delete;
    ~CVirtualBridge();

    // Creates the folder when needed, listens as strName (a unique name that sorts by
    // attach time when empty) and reports "attached". False with a message that names the
    // path and the system's reason.
    bool Attach(const std::string& strDir, const std::string& strName, std::string& strError);

    // Serves the handles until Stop(), or until nStopFd (when given) turns readable, then
    // unplugs: the socket goes and every handle is closed, so their reads reach end of file
    // and their writes fail.
    void Run(int nStopFd = -1);
    // Async-signal-safe, and callable from any thread, also before Run().
    void Stop();

    const std::string& Name() const { return m_strName; }
    const std::string& SocketPath() const { return m_socket.Path(); }
    // Packets from handles that were neither a valid output report nor a request.
    std::uint64_t DroppedPackets() const { return m_nDroppedPackets.load(); }

private:
    bool TxHasRoom() const;
    std::size_t RxHeld() const;
    void ApplySettings(const UartSettings& settings);
    std::optional<Clock::time_point> NextDeadline() const;

    void AcceptHandles();
    void ServeHandles(const std::vector<pollfd>& vPoll, std::size_t nFirst, std::size_t nCount);
    void HandlePacket(ClientPacket& packet);
    void AnswerRequest(const ControlRequest& request, const CUniqueFd& fdReply);
    void DropPacket(const std::string& strWhy);

    std::size_t SendToUart(Clock::time_point now);
    std::size_t ReceiveFromUart(Clock::time_point now);
    void CarryThroughLoopback(Clock::time_point now);
    void DeliverInputReports(Clock::time_point now);
    std::size_t SendInputReport(std::size_t nFrom);
    void ReportDrops(Clock::time_point now);

    void Event(const std::string& strLine) const;
    void Warning(const std::string& strLine) const;

    std::unique_ptr<CUart> m_pUart;
    VirtualBridgeSinks m_sinks;
    VirtualBridgeTiming m_timing;
    CUniqueFd m_fdStop;
    CBridgeSocket m_socket;
    std::string m_strName;
    std::size_t m_nPacketCost;
    std::vector<std::unique_ptr<CBridgeClient>> m_vClients;
    UartSettings m_settings;
    CWirePacer m_txWire;
    std::vector<std::uint8_t> m_vTxReady; // done on the wire, not yet taken by the UART
    CWirePacer m_rxWire;
    std::vector<std::uint8_t> m_vRxArrived; // received, not yet in an input report
    // The interrupt-IN poll that may carry the next input report.
    Clock::time_point m_tNextPoll{};
    std::atomic<std::uint64_t> m_nDroppedPackets{0};
};
