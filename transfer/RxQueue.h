#pragma once

#include "platform/DataReport.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Input reports on their way from the reader thread to the UI thread. The reader queues
// each report and goes straight back to its read, so a busy UI thread never holds up the
// reading: the node keeps only a few dozen reports and drops the rest. The UI thread takes
// every waiting report at once, and asks to be told only when it has found the queue empty,
// so a steady stream costs it one wake-up per batch, not one per report.
class CRxQueue {
public:
    enum class PushResult {
        Queued,       // the UI thread will find it at its next take
        QueuedNotify, // the UI thread waits to be told: the caller tells it
        Closed,       // the queue is closed; the report was not kept
    };

    explicit CRxQueue(std::size_t nCapacity);

    // Reader thread. Waits while the queue holds nCapacity reports, until the UI thread
    // takes them or the queue is closed.
    PushResult Push(const DataReport& report);

    std::size_t Capacity() const { return m_nCapacity; }

    // Reader thread: whether n more reports fit now. As the reader is the only one to push,
    // they still fit when it pushes them.
    bool HasRoomFor(std::size_t n);

    // UI thread. Replaces the content of taken with every waiting report, oldest first.
    void TakeAll(std::vector<DataReport>& taken);
    // UI thread, after a take that found nothing: true when the queue is still empty, and
    // then the next push asks to tell the UI thread; false when a report came in meanwhile.
    bool RequestNotice();

    // Makes a waiting push return Closed, and later pushes too, until Open.
    void Close();
    // Empties the queue for a new reader; the first push asks to tell the UI thread.
    void Open();

private:
    const std::size_t m_nCapacity;
    std::mutex m_mutex;
    std::condition_variable m_roomMade;
    std::vector<DataReport> m_vReports;
    bool m_bNoticeWanted = true;
    bool m_bClosed = false;
};
