#pragma once

#include "platform/ReportIo.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

// Writes reports to a bridge handle without blocking the UI thread: a write is started,
// then polled, as an overlapped write is. A thread of its own does the writing, of a whole
// text's reports one after the other when asked, so that the wire's pace does not depend on
// how often the starting thread looks, which may be held for seconds in a modal box's loop;
// the device's write semantics underneath stay as they are (one report a write). Each
// finished write calls fnFinished on the writer thread, so that a wait for it can be woken.
class CReportWriter {
public:
    enum class Status { InProgress, Done, Failed, Gone, Cancelled };

    explicit CReportWriter(std::function<void()> fnFinished = {});
    ~CReportWriter();
    CReportWriter(const CReportWriter&) = delete;
    CReportWriter& operator=(const CReportWriter&) = delete;

    // Starts writing the 33 bytes of report to the handle. Only one write at a time.
    void Start(HANDLE hDevice, const DataReport& report);
    // Starts writing the reports one after the other, each finished before the next
    // starts, as one write: it ends at the first report that fails, and fnFinished is
    // called once, at its end. fnStarting, when given, is called on the writer thread with
    // each report just before its write, in order. Only one write at a time.
    void StartAll(HANDLE hDevice, std::span<const DataReport> reports,
                  std::function<void(const DataReport&)> fnStarting = {});
    // Does not wait.
    Status Poll();
    // Any thread: how many reports of the write last started have been written whole.
    std::size_t Written() const { return m_nWritten.load(std::memory_order_relaxed); }
    // Once cancelled, every later write is cancelled too.
    bool IsCancelled();
    // Ends a write that cannot go on (the far end stopped reading) and returns once the
    // handle is no longer in use by the writer; later writes are cancelled at once.
    void Cancel();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false; // a write was started and is not finished
    bool m_writing = false; // the thread is inside a write
    bool m_cancelled = false;
    std::atomic<bool> m_bCancelling{false}; // m_cancelled, for the writer between reports
    bool m_quit = false;
    HANDLE m_hDevice = nullptr;
    std::vector<DataReport> m_reports;
    std::function<void(const DataReport&)> m_fnStarting;
    std::atomic<std::size_t> m_nWritten{0};
    Status m_status = Status::Done;
    CWakeEvent m_cancel;
    const std::function<void()> m_fnFinished;
    std::thread m_thread;
};
