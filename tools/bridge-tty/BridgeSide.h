#pragma once

#include "bridge/BridgeChoice.h"
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "bridge/UartConfigReport.h"
#include "platform/WakeEvent.h"
#include "tools/bridge-tty/TtyOutput.h"
#include "tools/bridge-tty/TtyReader.h"
#include "transfer/TxSender.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// The bridge's side of a bridge-tty loop, whatever stands in for the port: the chosen
// bridge's connection, its reader and the writer, the bridge gone and looked for again
// every kRetryInterval, and the lines that tell it (`config`, `gone`, `back`, `dropped N`,
// `overrun`). The owner's loop waits on its wake event, which the reader and the writer
// signal, and calls this from its own thread; only the delivery of the bridge's bytes runs
// on the reader's.
class CBridgeSide {
public:
    struct Hooks {
        // The reader's thread: the bridge's bytes, in order, for the port.
        std::function<void(std::span<const std::uint8_t>)> fnDeliver;
        // One round of the owner's loop, while a write to the bridge waits.
        std::function<void()> fnRound;
        // The bytes for the port dropped since the start, told as `dropped N`; whatever
        // drops them wakes the owner's loop, which never looks for them unasked.
        std::function<std::uint64_t()> fnDropped;
        // Sends the settings in force to the bridge open again; false when it refuses them.
        std::function<bool()> fnConfigureAgain;
        // After `back`; may be empty.
        std::function<void()> fnBack;
    };

    // strPeer names where the bytes for the bridge come from ("terminal", "client") in the
    // error lines.
    CBridgeSide(const CBridgeLibrary& library, CBridgeChoice choice, CWakeEvent& wake,
                std::string strPeer, TtyOutput output, Hooks hooks);
    ~CBridgeSide();
    CBridgeSide(const CBridgeSide&) = delete;
    CBridgeSide& operator=(const CBridgeSide&) = delete;

    // Opens the chosen bridge, lets fnConfigure send it the first settings, then starts the
    // reader; false, said on the error output, when one of them fails.
    bool Start(const std::function<bool()>& fnConfigure);
    // At the top of each turn of the owner's loop: a bridge found gone is closed and told,
    // and looked for again when it is time.
    void Tend();
    // After the owner's loop: the reader stops, and the drops not yet told are.
    void Finish();

    // The bridge is open and not gone: it can take bytes and settings.
    bool IsUp() const { return m_connection.IsOpen() && !m_bGone; }
    // Bytes from the port go to the bridge when it is up, and are counted and told at its
    // return otherwise.
    void Send(std::span<const std::uint8_t> bytes);
    // Sends the settings; `config ...`, or the error with the ones it keeps, if any.
    bool Configure(const UartSettings& settings, const std::optional<UartSettings>& kept);
    // A stop: a write that the bridge does not take must not hold up the end.
    void CancelWrite() { m_sender.Cancel(); }
    // What the reader said since the last round: overruns, and the bridge gone.
    void TakeReaderNews();
    // How long the owner's loop may wait for news, in milliseconds (-1: for ever): until the
    // next attempt while the bridge is gone, and until drops not yet told may be.
    int RoundTimeout() const;
    void TellDrops(bool bNow);

private:
    using Clock = std::chrono::steady_clock;

    void SendToBridge(std::span<const std::uint8_t> bytes);
    bool Connect();
    void Disconnect();
    void TryAgain();
    void TellOverruns();

    const CBridgeLibrary& m_library;
    CBridgeChoice m_choice;
    CWakeEvent& m_wake;
    const std::string m_strPeer;
    const TtyOutput m_output;
    const Hooks m_hooks;

    CBridgeConnection m_connection;
    CTtyReader m_reader;
    CTxSender m_sender;
    std::atomic<bool> m_bReaderGone{false};
    bool m_bGone = false;
    Clock::time_point m_nextAttempt{};

    std::uint64_t m_nDroppedTold = 0;
    Clock::time_point m_nextDropLine{};
    // The reader's overruns since its start that have been told.
    std::uint64_t m_nOverrunsTold = 0;
    std::uint64_t m_nDiscarded = 0; // from the port while the bridge was gone
};
