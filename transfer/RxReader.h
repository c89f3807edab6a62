#pragma once

#include "platform/DataReport.h"
#include "platform/ReportIo.h"
#include "platform/Thread.h"
#include "transfer/RxQueue.h"

class CNoticePacing;
class COverrunWatch;

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The reader of a connection: a thread of its own reads the receive handle one input
// report at a time and queues each, so it is back at the node at once whatever its owner
// does; the node keeps only 63 reports. Its owner drains the queue on its own thread.
class CRxReader {
public:
    // The reader thread's name, as top -H and perf show it.
    static constexpr const char* kReaderThreadName = "tavrin-rx";

    // News from the reader, called on its thread.
    struct Notices {
        // A report was queued while the owner waited to be told (CRxQueue); with a notice
        // interval, at most once an interval while reports keep coming, unless the queue
        // fills past half before the interval is over.
        std::function<void()> fnQueued;
        // The handle cannot be read any more: the bridge was unplugged.
        std::function<void()> fnGone;
        // Optional: each wake-up's reports, just read, before they are queued.
        std::function<void(std::span<const DataReport>)> fnRead = {};
    };

    // With a pause, the reader takes every report the node holds at each wake-up and then
    // waits that long before it reads again, so that a steady stream wakes it and its owner
    // once a pause, not once a report; the node's queue holds what comes meanwhile, 63 ms
    // of a full-speed bridge on Linux, so the pause is well short of that (ReaderPause). A
    // source faster than a real bridge is read without pauses. Without a pause, the reader
    // wakes for each report. A notice interval spaces the owner's notices (CNoticePacing);
    // without one, the owner is told at once.
    explicit CRxReader(std::size_t nQueueReports,
                       std::chrono::milliseconds pause = std::chrono::milliseconds(0),
                       std::chrono::milliseconds noticeInterval = std::chrono::milliseconds(0));
    ~CRxReader() { Stop(); }
    CRxReader(const CRxReader&) = delete;
    CRxReader& operator=(const CRxReader&) = delete;

    // Owner's thread. Empties the queue and starts reading hRxDevice; false when no thread
    // can be made.
    bool Start(HANDLE hRxDevice, Notices notices);
    // Owner's thread. Wakes the reader out of its read, or out of a wait for room in the
    // queue, and joins it; what it read stays queued for TakeAll. Returns in well under a
    // millisecond.
    void Stop();
    bool IsRunning() const { return m_pThread != nullptr; }

    // How many reports may wait in the queue before the reader waits for room.
    std::size_t Capacity() const { return m_queue.Capacity(); }
    // Owner's thread: every waiting report, oldest first, into taken.
    void TakeAll(std::vector<DataReport>& taken) { m_queue.TakeAll(taken); }
    // Any thread. How many times since Start a wake-up found the handle's buffer full
    // (COverrunWatch, with the handle's InputBufferReports): each time the handle may have
    // dropped reports that were never read. Only a reader with a pause looks whether the
    // handle emptied, so one without a pause finds none.
    std::uint64_t Overruns() const { return m_nOverruns.load(); }
    // Owner's thread, after a take that found nothing: true when the queue is still empty,
    // and then the next report calls fnQueued.
    bool RequestNotice() { return m_queue.RequestNotice(); }

    // Runs on the reader thread.
    static UINT ReaderThreadProc(LPVOID pParam);

private:
    // Adds the reports the handle holds now to batch, up to a batch's worth, without
    // waiting; Read when it may hold more, TimedOut when it was emptied. What it took
    // counts in the run that watch follows.
    ReportReadResult TakeWaiting(std::vector<DataReport>& batch, bool bMessages,
                                 COverrunWatch& watch);
    // One wake-up's reports, queued in order; the notice they make owed is told later.
    void QueueBatch(const std::vector<DataReport>& batch, CNoticePacing& notice);
    // Tells the owner of queued reports when an owed notice is due, or owed at all (bForce).
    void Tell(CNoticePacing& notice, bool bForce);

    const std::chrono::milliseconds m_pause;
    const std::chrono::milliseconds m_noticeInterval;
    const std::size_t m_nBatchReports;
    HANDLE m_hRxDevice = nullptr;
    Notices m_notices;
    // Cleared by the owner to end the loop; the reader reads it before every read.
    std::atomic<bool> m_bRunning{false};
    // Written by the reader after each take, zeroed by Start before the reader exists.
    std::atomic<std::uint64_t> m_nOverruns{0};
    CWakeEvent m_wake;
    CRxQueue m_queue;
    // Last, so that the thread is joined before the rest goes.
    std::unique_ptr<CWinThread> m_pThread;
};
