/*
 * Moves single reports over a handle, the read bounded by a timed wake.
 */
#include "tests/kernel/GuestReports.h"

#include "platform/posix/HandleFd.h"
#include "tests/kernel/WakeAfter.h"

#include <algorithm>
#include <unistd.h>

ReportReadResult ReadReportWithin(HANDLE hHandle, DataReport& report,
                                  std::chrono::milliseconds timeout) {
    // Declared before bound, which is given it, so that it is destroyed after it.
    CWakeEvent wake;
    const CWakeAfter bound(wake, timeout);
    return ReadReport(hHandle, report, wake);
}

ssize_t WriteReport(HANDLE hHandle, const DataReport& report) {
    return ::write(HandleFd(hHandle), report.data(), report.size());
}
