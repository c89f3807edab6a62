#include "platform/ReportIo.h"

#include "platform/win32/ReportTransfer.h"

#include <algorithm>

namespace {

// A report of count bytes, the rest cleared. A HID handle gives all 33; a shorter pipe
// message leaves nothing of the last report behind.
void CompleteReport(DataReport& report, DWORD count) {
    std::fill(report.begin() + count, report.end(), std::uint8_t{0});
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
    if (::WaitForSingleObject(wake.Handle(), 0) == WAIT_OBJECT_0) {
        return ReportReadResult::Woken;
    }
    const TransferResult result =
        TransferReport(hDevice, report.data(), static_cast<DWORD>(report.size()),
                       TransferDirection::Read, wake.Handle(), nTimeoutMs);
    switch (result.outcome) {
    case TransferOutcome::Done:
        CompleteReport(report, result.count);
        return ReportReadResult::Read;
    case TransferOutcome::Ended:
        return ::WaitForSingleObject(wake.Handle(), 0) == WAIT_OBJECT_0
                   ? ReportReadResult::Woken
                   : ReportReadResult::TimedOut;
    default:
        // Unplugged, the far end closed, or the handle cannot be read any more: reading
        // again would only fail again.
        return ReportReadResult::Gone;
    }
}

WaitingReports ReadWaitingReports(HANDLE hDevice, std::span<DataReport> reports,
                                  const CWakeEvent& wake, bool bMessages) {
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (bMessages) {
            // A pipe says what it holds; a device's read is started and, when nothing has
            // come, cancelled.
            DWORD dwAvailable = 0;
            if (!::PeekNamedPipe(hDevice, nullptr, 0, nullptr, &dwAvailable, nullptr)) {
                return {i, ReportReadResult::Gone};
            }
            if (dwAvailable == 0) {
                return {i, ReportReadResult::TimedOut};
            }
        }
        const ReportReadResult result = ReadReport(hDevice, reports[i], wake, 0);
        if (result != ReportReadResult::Read) {
            return {i, result};
        }
    }
    return {reports.size(), ReportReadResult::Read};
}
