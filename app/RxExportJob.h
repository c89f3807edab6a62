#pragma once

#include "rxlines/LineStore.h"

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

// Work on the RX list's lines as they were at one moment, a save or the text for the
// clipboard, on a thread of its own, so that the window goes on working and receiving
// while millions of lines are written. Destroying the job stops the thread and waits for it.
class CRxExportJob {
public:
    // Runs on the job's thread: does the work on the lines, counting those done.
    using Work =
        std::function<void(const CLineStoreSnapshot& lines, std::atomic<std::size_t>& linesDone,
                           const std::stop_token& stop)>;

    CRxExportJob(CLineStoreSnapshot lines, Work work);
    ~CRxExportJob() = default;
    CRxExportJob(const CRxExportJob&) = delete;
    CRxExportJob& operator=(const CRxExportJob&) = delete;

    // The UI thread's message wait is woken when the work ends.
    bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
    int Percent() const;

private:
    const CLineStoreSnapshot m_lines;
    Work m_work;
    std::atomic<std::size_t> m_linesDone{0};
    std::atomic<bool> m_bDone{false};
    // Last, so that it is stopped and joined before the rest goes.
    std::jthread m_thread;
};
