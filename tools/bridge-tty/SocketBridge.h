#pragma once

#include "bridge/BridgeChoice.h"
#include "bridge/BridgeLibrary.h"
#include "bridge/ComPortPolicy.h"
#include "platform/TcpServer.h"
#include "platform/WakeEvent.h"
#include "tools/bridge-tty/BridgeSide.h"
#include "tools/bridge-tty/ClientFeed.h"
#include "tools/bridge-tty/ClientProtocol.h"
#include "tools/bridge-tty/TtyOutput.h"

#include <atomic>
#include <cstdint>

// A bridge's UART behind a TCP port, for one network client at a time: an RFC 2217 port,
// whose client sets the line with COM-PORT-OPTION, or a raw port with the settings of the
// command line. The bridge is read all the while; what no client takes waits in the
// backlog, as for a closed pseudo-terminal, and the same bridge is opened again after an
// unplug. Everything runs on the thread that calls Run, but for the reader's thread, which
// sends the bridge's bytes to the client itself (CClientFeed), and the writer's of the core;
// the loop sees the port only through CTcpServer, so it is one source for every system.
class CSocketBridge {
public:
    CSocketBridge(const CBridgeLibrary& library, CTcpServer& server, CBridgeChoice choice,
                  CClientProtocol protocol, const UartSettings& first, std::size_t nBacklogBytes,
                  TtyOutput output);
    ~CSocketBridge();
    CSocketBridge(const CSocketBridge&) = delete;
    CSocketBridge& operator=(const CSocketBridge&) = delete;

    // Opens the bridge and sends it the first settings; false, said on the error output,
    // when the chosen bridge is not there or it refuses them.
    bool Start();
    // Serves until Stop, then closes the bridge.
    void Run();
    // Any thread (a stop signal's): Run returns soon, also from a write under way.
    void Stop();

private:
    // One wait for news, then everything that can be done without blocking. The client is
    // read only when bReadClient: a write to the bridge under way waits in rounds that
    // leave it unread, so its bytes stay in order.
    void Round(bool bReadClient);
    void Accept();
    void ReadClient();
    void WriteToClient();
    void ClientGone();
    void TakeRequest(const ComPortRequest& request);
    bool Configure(const UartSettings& settings);

    CTcpServer& m_server;
    CClientProtocol m_protocol;
    const TtyOutput m_output;

    CWakeEvent m_wake;
    std::atomic<bool> m_bStopAsked{false};
    bool m_bStopping = false;

    // The line the client set, its UART part the one the bridge took last.
    ComPortState m_port;
    // Counts the clients accepted, so that a client that left in the middle of its bytes
    // is told apart from the next.
    std::uint64_t m_nClient = 0;

    // The reader's thread delivers to it, this one sends what waits and answers.
    CClientFeed m_feed;
    TelnetFiltered m_filtered;

    // Last: its reader, which delivers to m_feed, stops before the feed goes.
    CBridgeSide m_side;
};
