#pragma once

#include "dorvel/Uart.h"
#include "dorvel/VirtualBridgeCore.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/posix/BridgeClient.h"
#include "dorvel/posix/BridgeSocket.h"
#include "platform/posix/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pollfd;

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
    // attach time when empty) and reports "attached". A name given is also the bridge's
    // serial number; a made-up one is not, as it changes with every attach. False with a
    // message that names the path and the system's reason.
    bool Attach(const std::string& strDir, const std::string& strName, std::string& strError);

    // Serves the handles until Stop(), or until nStopFd (when given) turns readable, then
    // unplugs: the socket goes and every handle is closed, so their reads reach end of file
    // and their writes fail.
    void Run(int nStopFd = -1);
    // Async-signal-safe, and callable from any thread, also before Run().
    void Stop();

    const std::string& Name() const { return m_core.Name(); }
    const std::string& SocketPath() const { return m_socket.Path(); }
    // Packets from handles that were neither a valid output report nor a request.
    std::uint64_t DroppedPackets() const { return m_core.DroppedPackets(); }

private:
    void AcceptHandles();
    void ServeHandles(const std::vector<pollfd>& vPoll, std::size_t nFirst, std::size_t nCount);
    void HandlePacket(ClientPacket& packet);
    void AnswerRequest(const ControlRequest& request, const CUniqueFd& fdReply);

    CVirtualBridgeCore m_core;
    CUniqueFd m_fdStop;
    CBridgeSocket m_socket;
    std::size_t m_nPacketCost;
    std::vector<std::unique_ptr<CBridgeClient>> m_vClients;
};
