/*
 * Moves single reports on a handle for the tests, with a time limit on reads, and makes and
 * unpacks their bytes.
 */
#include "tests/kernel/GuestReports.h"

#include "platform/posix/HandleFd.h"
#include "tests/kernel/WakeAfter.h"

#include <algorithm>
#include <unistd.h>

ReportReadResult ReadReportWithin(HANDLE hHandle, DataReport& report,
                                  std::chrono::milliseconds timeout) {
    CWakeEvent wake;
    // Declared after wake, so it is destroyed before the event it refers to.
    const CWakeAfter bound(wake, timeout);
    return ReadReport(hHandle, report, wake);
}

std::vector<std::uint8_t> ReportPayload(const DataReport& report) {
    // The length byte comes from the device, so it is capped at the 31 bytes behind the two
    // leading ones.
    const std::size_t nLength = std::min<std::size_t>(report[1], report.size() - 2);
    return {report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(nLength)};
}

ssize_t WriteReport(HANDLE hHandle, const DataReport& report) {
    return ::write(HandleFd(hHandle), report.data(), report.size());
}

std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst) {
    std::vector<std::uint8_t> vBytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        vBytes[i] = static_cast<std::uint8_t>(nFirst + i);
    }
    return vBytes;
}
