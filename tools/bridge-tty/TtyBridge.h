#pragma once

#include "bridge/BridgeChoice.h"
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/SerialPty.h"
#include "tools/bridge-tty/TerminalFeed.h"
#include "tools/bridge-tty/TtyOutput.h"
#include "tools/bridge-tty/TtyReader.h"
#include "transfer/TxSender.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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
    using Clock = std::chrono::steady_clock;

    // One wait for news, then everything that can be done without blocking. The terminal
    // is read only when bReadTerminal: a write to the bridge under way waits in rounds
    // that leave it unread, so its bytes stay in order.
    void Round(bool bReadTerminal);
    int RoundTimeout() const;
    void ReadTerminal();
    void SendToBridge(std::span<const std::uint8_t> bytes);
    void FollowLineSettings();
    bool Configure(const PtyLineSettings& settings);
    bool Connect();
    void Disconnect();
    void TryAgain();
    void TellDrops(bool bNow);
    void TellOverruns();

    const CBridgeLibrary& m_library;
    CSerialPty& m_pty;
    CBridgeChoice m_choice;
    const EParity m_eParity;
    const TtyOutput m_output;

    CWakeEvent m_wake;
    CBridgeConnection m_connection;
    CTerminalFeed m_feed;
    CTtyReader m_reader;
    CTxSender m_sender;
    std::atomic<bool> m_bReaderGone{false};
    int m_fdStop = -1;
    bool m_bStopping = false;
    bool m_bGone = false;
    Clock::time_point m_nextAttempt{};

    // The settings the bridge took last, and the terminal's that were tried last.
    std::optional<PtyLineSettings> m_goodSettings;
    std::optional<PtyLineSettings> m_triedSettings;

    std::uint64_t m_nDroppedTold = 0;
    Clock::time_point m_nextDropLine{};
    // The reader's overruns since its start that have been told.
    std::uint64_t m_nOverrunsTold = 0;
    std::uint64_t m_nDiscarded = 0; // from the terminal while the bridge was gone
};
