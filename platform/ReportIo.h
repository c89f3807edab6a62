#pragma once

#include "platform/DataReport.h"

#include "platform/WakeEvent.h"
#include "platform/WinTypes.h"
#include <cstddef>
#include <span>

// Reports on a bridge handle: on Linux the file descriptor of a hidraw node or of a virtual
// bridge's socket, on Windows a HID device's handle or a virtual bridge's named pipe. The
// program sees a report as the 33 bytes of a DataReport: byte 0 the report identifier 0,
// then the 32 bytes of the report proper.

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

enum class ReportWriteResult {
    Written,   // the whole report has gone
    Cancelled, // the cancel event was signalled before the report could go
    Gone,      // the bridge was unplugged or the handle cannot be written any more
    Failed,    // any other failure, or only part of the report was taken
};

// Blocks until the 33 bytes of report have been written to the handle, or the cancel event
// is signalled while the write waits for room. bMessages (IsMessageHandle) says that the
// handle is a virtual bridge's channel, which the system may write otherwise than a device.
ReportWriteResult WriteReport(HANDLE hDevice, const DataReport& report, const CWakeEvent& cancel,
                              bool bMessages);

// The reports that have come already, without waiting, into reports from its start, as
// many as fit and are there. result is Read when the handle may hold more, TimedOut when it
// is empty, Woken or Gone as ReadReport. bMessages (IsMessageHandle) lets the system say
// at once what is waiting: a virtual bridge's socket of datagrams is read in one call
// instead of two a report, its named pipe is peeked instead of read and cancelled.
struct WaitingReports {
    std::size_t nRead = 0;
    ReportReadResult result = ReportReadResult::TimedOut;
};
WaitingReports ReadWaitingReports(HANDLE hDevice, std::span<DataReport> reports,
                                  const CWakeEvent& wake, bool bMessages);

// Whether the handle carries reports as the messages of a channel, as a virtual bridge's
// socket or named pipe does, rather than as a device's reads.
bool IsMessageHandle(HANDLE hDevice);
