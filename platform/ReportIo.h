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
    Read,  // one report is in the buffer
    Woken, // the wake event is signalled
    Gone,  // the bridge was unplugged or the handle cannot be read any more
};

// Blocks until one input report has been read into report, or the wake event is signalled.
ReportReadResult ReadReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake);

// The handle's file descriptor.
int HandleFd(HANDLE hDevice);
