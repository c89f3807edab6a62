#pragma once

#include "dorvel/BridgeClient.h"
#include "dorvel/BridgeSocket.h"
#include "dorvel/Uart.h"
#include "dorvel/UartSettings.h"
#include "dorvel/UniqueFd.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/WirePacer.h"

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

// A simulated bridge: a listening socket that handles connect to, and a UART. Bytes from
// the UART go to every handle as input reports; output reports' payloads go to the UART;
// configuration reports set the UART. One thread runs the whole bridge in Run().
class CVirtualBridge {
public:
    using Clock = std::chrono::steady_clock;

    CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks, bool bPace);
    CVirtualBridge(const CVirtualBridge&) = delete;
    CVirtualBridge& operator=(const CVirtualBridge&) = delete;
    ~CVirtualBridge();

    // Creates the folder when needed, listens as strName (a unique name that sorts by
    // attach time when empty) and reports "attached". False with a message that names the
    // path and the system's reason.
    bool Attach(const std::string& strDir, const std::string& strName, std::string& strError);

    // Serves the handles until Stop(), then unplugs: the socket goes and every handle is
    // closed, so their reads reach end of file and their writes fail.
    void Run();
    // Async-signal-safe, and callable from any thread, also before Run().
    void Stop();

    const std::string& Name() const { return m_strName; }
    const std::string& SocketPath() const { return m_socket.Path(); }
    // Packets from handles that were neither a valid output report nor a request.
    std::uint64_t DroppedPackets() const { return m_nDroppedPackets.load(); }

private:
    bool TxHasRoom() const;
    void ApplySettings(const UartSettings& settings);
    std::optional<Clock::time_point> NextDeadline() const;

    void AcceptHandles();
    void ServeHandles(const std::vector<pollfd>& vPoll, std::size_t nFirst, std::size_t nCount);
    void HandlePacket(ClientPacket& packet);
    void AnswerRequest(const ControlRequest& request, const CUniqueFd& fdReply);
    void DropPacket(const std::string& strWhy);

    void SendToUart(Clock::time_point now);
    void ReceiveFromUart(Clock::time_point now);
    void DeliverInputReports(Clock::time_point now);
    void ReportDrops(Clock::time_point now);

    void Event(const std::string& strLine) const;
    void Warning(const std::string& strLine) const;

    std::unique_ptr<CUart> m_pUart;
    VirtualBridgeSinks m_sinks;
    bool m_bPace;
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
    Clock::time_point m_tNextReport{};      // when a paced bridge may send the next one
    std::atomic<std::uint64_t> m_nDroppedPackets{0};
};
