#pragma once

#include "platform/ReportIo.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Signals the wake event when the time is up, unless it is destroyed first. It bounds a
// ReadReport, so that a report that never comes fails a test instead of hanging the guest.
class CWakeAfter {
public:
    CWakeAfter(CWakeEvent& wake, std::chrono::milliseconds timeout);
    ~CWakeAfter();
    CWakeAfter(const CWakeAfter&) = delete;
    CWakeAfter& operator=(const CWakeAfter&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_cancelled;
    bool m_bCancelled = false;
    std::thread m_thread;
};
