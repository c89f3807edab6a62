#pragma once

#include "platform/WinTypes.h"

// An event a blocked read or write also waits on, so that another thread can wake the
// waiting thread without killing it. Stays signalled until reset. Its handle is what a
// system wait takes: an event object on Windows, an eventfd carried in the handle as a
// bridge handle carries its descriptor on Linux.
class CWakeEvent {
public:
    CWakeEvent();
    ~CWakeEvent();
    CWakeEvent(const CWakeEvent&) = delete;
    CWakeEvent& operator=(const CWakeEvent&) = delete;

    // Any thread.
    void Signal();
    void Reset();
    HANDLE Handle() const { return m_hEvent; }

private:
    HANDLE m_hEvent;
};

// Waits until the event is signalled or nTimeoutMs milliseconds have passed (never when it
// is negative; 0 does not wait); true when it is signalled.
bool WaitForWake(const CWakeEvent& wake, int nTimeoutMs);
