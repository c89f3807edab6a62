#pragma once

#include "platform/DataReport.h"
#include "platform/ReportIo.h"
#include "platform/Thread.h"
#include "platform/WakeEvent.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class COverrunWatch;

// bridge-tty's reader of the bridge: a thread of its own reads the receive handle and
// hands each wake-up's bytes on at once, on its own thread, so that a byte the program
// waits for costs one wake-up, this thread's, and no hand-over to another. It never waits
// for its owner, so it is back at the node at once; the node keeps only 63 reports. In a
// steady stream it pauses between wake-ups (CStreamPacing), and the node collects the
// reports meanwhile, so that a stream wakes it once a pause, not once a report.
class CTtyReader {
public:
    // The reader thread's name, as top -H and perf show it.
    static constexpr const char* kThreadName = "tavrin-tty-rx";

    // News from the reader, called on its thread.
    struct Notices {
        // The payloads of one wake-up's reports, in order.
        std::function<void(std::span<const std::uint8_t>)> fnBytes;
        // The reader found the node full once more (Overruns).
        std::function<void()> fnOverrun;
        // The handle cannot be read any more: the bridge was unplugged.
        std::function<void()> fnGone;
    };

    // pause: how long the reader pauses in a steady stream; zero never pauses.
    explicit CTtyReader(std::chrono::milliseconds pause) : m_pause(pause) {}
    ~CTtyReader() { Stop(); }
    CTtyReader(const CTtyReader&) = delete;
    CTtyReader& operator=(const CTtyReader&) = delete;

    // Owner's thread. Starts reading hRxDevice; false when no thread can be made.
    bool Start(HANDLE hRxDevice, Notices notices);
    // Owner's thread. Wakes the reader out of its read or its pause and joins it; the bytes
    // it read have been handed on by then.
    void Stop();
    bool IsRunning() const { return m_pThread != nullptr; }
    // Any thread: the program wrote to the bridge, and waits for the answer. A pause under
    // way ends now, and the reports that come next are read as they come (CStreamPacing).
    void ProgramWrote();

    // Any thread. How many times since Start a wake-up found the handle's buffer full
    // (COverrunWatch): each time the handle may have dropped reports that were never read.
    std::uint64_t Overruns() const { return m_nOverruns.load(); }

    // Runs on the reader thread.
    static UINT ReaderThreadProc(LPVOID pParam);

private:
    void Run();
    // Adds the reports the handle holds now to batch, up to a batch's worth, without
    // waiting; Read when it may hold more, TimedOut when it was emptied.
    ReportReadResult TakeWaiting(std::vector<DataReport>& batch, bool bMessages,
                                 COverrunWatch& watch);
    // The batch's payloads to fnBytes, in one piece.
    void HandOn(const std::vector<DataReport>& batch, std::vector<std::uint8_t>& vBytes);

    const std::chrono::milliseconds m_pause;
    HANDLE m_hRxDevice = nullptr;
    Notices m_notices;
    // Cleared by the owner to end the loop; the reader reads it before every read.
    std::atomic<bool> m_bRunning{false};
    // Written by the reader after each take, zeroed by Start before the reader exists.
    std::atomic<std::uint64_t> m_nOverruns{0};
    // Set by ProgramWrote, cleared by the reader when it has heard.
    std::atomic<bool> m_bProgramWrote{false};
    // The reader is in a pause, or about to be: ProgramWrote wakes it.
    std::atomic<bool> m_bInPause{false};
    CWakeEvent m_wake;
    // Last, so that the thread is joined before the rest goes.
    std::unique_ptr<CWinThread> m_pThread;
};
