#pragma once

#include "platform/DataReport.h"

#include "platform/WinTypes.h"
#include <cstddef>
#include <span>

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

// The reports that have come already, without waiting, into reports from its start, as
// many as fit and are there. result is Read when the handle may hold more, TimedOut when it
// is empty, Woken or Gone as ReadReport. bSocket (IsSocketHandle) takes them in one call
// instead of two a report: a virtual bridge's handle is a socket of datagrams.
struct WaitingReports {
    std::size_t nRead = 0;
    ReportReadResult result = ReportReadResult::TimedOut;
};
WaitingReports ReadWaitingReports(HANDLE hDevice, std::span<DataReport> reports,
                                  const CWakeEvent& wake, bool bSocket);

// The handle's file descriptor.
int HandleFd(HANDLE hDevice);

// Whether the handle is a socket, as a virtual bridge's are, rather than a node.
bool IsSocketHandle(HANDLE hDevice);
