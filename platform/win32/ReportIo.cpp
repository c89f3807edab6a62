#include "platform/ReportIo.h"

#include "platform/win32/IoCancel.h"
#include "platform/win32/ReportTransfer.h"

#include <algorithm>

namespace {

// A report of count bytes, the rest cleared. A HID handle gives all 33; a shorter pipe
// message leaves nothing of the last report behind.
void CompleteReport(DataReport& report, DWORD count) {
    std::fill(report.begin() + count, report.end(), std::uint8_t{0});
}

bool IsWoken(const CWakeEvent& wake) {
    return ::WaitForSingleObject(wake.Handle(), 0) == WAIT_OBJECT_0;
}

// One report read on a handle of known mode; count is the bytes the read gave.
ReportReadResult ReadOne(HANDLE hDevice, bool bOverlapped, DataReport& report,
                         const CWakeEvent& wake, int nTimeoutMs, DWORD& count) {
    const TransferResult result =
        TransferReport(hDevice, bOverlapped, report.data(), static_cast<DWORD>(report.size()),
                       TransferDirection::Read, wake.Handle(), nTimeoutMs);
    switch (result.outcome) {
    case TransferOutcome::Done:
        count = result.count;
        CompleteReport(report, result.count);
        return ReportReadResult::Read;
    case TransferOutcome::Ended:
        return IsWoken(wake) ? ReportReadResult::Woken : ReportReadResult::TimedOut;
    default:
        // Unplugged, the far end closed, or the handle cannot be read any more: reading
        // again would only fail again.
        return ReportReadResult::Gone;
    }
}

} // namespace

bool IsMessageHandle(HANDLE hDevice) {
    DWORD dwFlags = 0;
    return ::GetFileType(hDevice) == FILE_TYPE_PIPE &&
           ::GetNamedPipeInfo(hDevice, &dwFlags, nullptr, nullptr, nullptr) &&
           (dwFlags & PIPE_TYPE_MESSAGE) != 0;
}

ReportReadResult ReadReport(HANDLE hDevice, DataReport& report, const CWakeEvent& wake,
                            int nTimeoutMs) {
    if (IsWoken(wake)) {
        return ReportReadResult::Woken;
    }
    DWORD count = 0;
    return ReadOne(hDevice, IsOverlappedHandle(hDevice), report, wake, nTimeoutMs, count);
}

// The wake event is looked at once: each report is there already, or the read ends at once.
WaitingReports ReadWaitingReports(HANDLE hDevice, std::span<DataReport> reports,
                                  const CWakeEvent& wake, bool bMessages) {
    if (IsWoken(wake)) {
        return {0, ReportReadResult::Woken};
    }
    const bool bOverlapped = IsOverlappedHandle(hDevice);
    // A pipe says what it holds, the bytes of all its messages: it is asked again only once
    // they have been read. A device's read is started and, when nothing has come, cancelled.
    DWORD dwAvailable = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (bMessages && dwAvailable == 0) {
            if (!::PeekNamedPipe(hDevice, nullptr, 0, nullptr, &dwAvailable, nullptr)) {
                return {i, ReportReadResult::Gone};
            }
            if (dwAvailable == 0) {
                return {i, ReportReadResult::TimedOut};
            }
        }
        DWORD count = 0;
        const ReportReadResult result = ReadOne(hDevice, bOverlapped, reports[i], wake, 0, count);
        if (result != ReportReadResult::Read) {
            return {i, result};
        }
        dwAvailable -= std::min(dwAvailable, count);
    }
    return {reports.size(), ReportReadResult::Read};
}
