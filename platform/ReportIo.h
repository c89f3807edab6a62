#pragma once

#include "platform/DataReport.h"
#include "platform/WinTypes.h"

// Reports on a bridge handle, the file descriptor of a hidraw node or of a virtual bridge.
// The program sees a report as the 33 bytes of a DataReport: byte 0 the report identifier
// 0, then the 32 bytes that the node gives or takes.

// An event a blocked read also waits on, so another thread can wake the reader without
// killing it. Stays signalled until reset.
class CWakeEvent {
public:
    CWakeEvent();
    ~CWakeEvent();
    CWakeEvent(const CWakeEvent&) = delete;
    CWakeEvent& operator=(const CWakeEvent&) = delete;

    void Signal();
    void Reset();
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

enum class ReportReadResult {
    Read,     // one report is in the buffer
    Woken,    // the wake event is signalled
    Gone,     // the bridge was unplugged or the handle cannot be read any more
    TimedOut, // no report came within the time given
};

// Blocks until one input report has been read into report, or the wake event is signalled,
// or nTimeoutMs milliseconds have passed (never when it is negative; 0 does not wait).
ReportReadResult ReadReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake,
                            int nTimeoutMs = -1);

// A report that has come already, without waiting: Read, TimedOut when none has, Woken or
// Gone as ReadReport. bSocket (IsSocketHandle) makes it one call instead of two.
ReportReadResult ReadWaitingReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake,
                                   bool bSocket);

// The handle's file descriptor.
int HandleFd(HANDLE hDevice);

// Whether the handle is a socket, as a virtual bridge's are, rather than a node.
bool IsSocketHandle(HANDLE hDevice);
