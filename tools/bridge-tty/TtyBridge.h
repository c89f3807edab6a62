#pragma once

#include "bridge/BridgeChoice.h"
#include "bridge/BridgeLibrary.h"
#include "tools/bridge-tty/BridgeSide.h"
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/SerialPty.h"
#include "tools/bridge-tty/TerminalFeed.h"
#include "tools/bridge-tty/TtyOutput.h"

#include <cstdint>
#include <optional>
#include <vector>

// A bridge's UART behind a pseudo-terminal: bytes both ways in order, the terminal
// program's line settings sent to the bridge as they change, and the same bridge opened
// again after an unplug (CBridgeChoice: by serial number, or at the same position).
// Everything runs on the thread that calls Run, but for the reader's thread, which writes
// the bridge's bytes to the terminal itself (CTerminalFeed), and the writer's thread of the
// core.
class CTtyBridge {
public:
    CTtyBridge(const CBridgeLibrary& library, CSerialPty& pty, CBridgeChoice choice,
               EParity eParity, std::size_t nBacklogBytes, TtyOutput output);
    ~CTtyBridge();
    CTtyBridge(const CTtyBridge&) = delete;
    CTtyBridge& operator=(const CTtyBridge&) = delete;

    // Opens the bridge and sends it the line's settings; false, said on the error output,
    // when the chosen bridge is not there or it refuses them.
    bool Start();
    // Serves until fdStop can be read (a stop signal), then closes the bridge.
    void Run(int fdStop);

private:
    // One wait for news, then everything that can be done without blocking. The terminal
    // is read only when bReadTerminal: a write to the bridge under way waits in rounds
    // that leave it unread, so its bytes stay in order.
    void Round(bool bReadTerminal);
    void ReadTerminal();
    void FollowLineSettings();
    bool Configure(const PtyLineSettings& settings);
    // The same bridge again gets the last settings it took.
    bool ConfigureAgain();
    void Back();

    CSerialPty& m_pty;
    const EParity m_eParity;
    const TtyOutput m_output;

    CWakeEvent m_wake;
    CTerminalFeed m_feed;
    int m_fdStop = -1;
    bool m_bStopping = false;

    // The settings the bridge took last, and the terminal's that were tried last.
    std::optional<PtyLineSettings> m_goodSettings;
    std::optional<PtyLineSettings> m_triedSettings;

    // Last: its reader, which delivers to m_feed, stops before the feed goes.
    CBridgeSide m_side;
};
