#include "platform/ReportIo.h"

#include "platform/win32/IoCancel.h"
#include "platform/win32/ReportTransfer.h"

#include <algorithm>
#include <span>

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

// A run of whole reports in one read: a pipe in message mode gives one message a read, and
// under Wine each read costs two calls to the server, which at a bridge's thousand reports a
// second was about half of what the reader cost. Read as bytes, the pipe gives as many
// messages as the buffer holds. A virtual bridge's every message after the greeting that
// the library reads is one whole report, so count bytes are count / 33 reports; the handle
// goes back to messages for the reads one at a time. False when the mode cannot be set.
bool ReadWholeReports(HANDLE hDevice, bool bOverlapped, std::span<DataReport> reports,
                      const CWakeEvent& wake, DWORD& count, ReportReadResult& result) {
    DWORD dwMode = PIPE_READMODE_BYTE;
    if (!::SetNamedPipeHandleState(hDevice, &dwMode, nullptr, nullptr)) {
        return false;
    }
    static_assert(sizeof(DataReport) == kDataReportSize, "reports lie back to back");
    const TransferResult transfer = TransferReport(hDevice, bOverlapped, reports.data(),
                                                   static_cast<DWORD>(reports.size_bytes()),
                                                   TransferDirection::Read, wake.Handle(), 0);
    dwMode = PIPE_READMODE_MESSAGE;
    ::SetNamedPipeHandleState(hDevice, &dwMode, nullptr, nullptr);
    switch (transfer.outcome) {
    case TransferOutcome::Done:
        count = transfer.count;
        result = ReportReadResult::Read;
        break;
    case TransferOutcome::Ended:
        count = 0;
        result = IsWoken(wake) ? ReportReadResult::Woken : ReportReadResult::TimedOut;
        break;
    default:
        count = 0;
        result = ReportReadResult::Gone;
        break;
    }
    return true;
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
    // A pipe says what it holds, the bytes of all its messages and those of the first: it
    // is asked again only once they have been read. Whole reports that wait are read
    // together; anything else, and a device, one report a read, a device's started and,
    // when nothing has come, cancelled.
    DWORD dwAvailable = 0;
    DWORD dwFirst = 0;
    std::size_t i = 0;
    while (i < reports.size()) {
        if (bMessages && dwAvailable == 0) {
            if (!::PeekNamedPipe(hDevice, nullptr, 0, nullptr, &dwAvailable, &dwFirst)) {
                return {i, ReportReadResult::Gone};
            }
            if (dwAvailable == 0) {
                return {i, ReportReadResult::TimedOut};
            }
        }
        const std::size_t nWhole =
            dwFirst == kDataReportSize && dwAvailable % kDataReportSize == 0
                ? std::min<std::size_t>(dwAvailable / kDataReportSize, reports.size() - i)
                : 0;
        DWORD count = 0;
        ReportReadResult result = ReportReadResult::Read;
        if (bMessages && nWhole > 1 &&
            ReadWholeReports(hDevice, bOverlapped, reports.subspan(i, nWhole), wake, count,
                             result)) {
            if (result != ReportReadResult::Read || count < kDataReportSize) {
                return {i, result == ReportReadResult::Read ? ReportReadResult::TimedOut : result};
            }
            i += count / kDataReportSize;
            dwAvailable -= std::min(dwAvailable, count);
            // The messages after them are whole reports too.
            dwFirst = dwAvailable == 0 ? 0 : kDataReportSize;
            continue;
        }
        result = ReadOne(hDevice, bOverlapped, reports[i], wake, 0, count);
        if (result != ReportReadResult::Read) {
            return {i, result};
        }
        ++i;
        dwAvailable -= std::min(dwAvailable, count);
        // The next message's size is not known until the pipe is asked again.
        dwFirst = 0;
    }
    return {reports.size(), ReportReadResult::Read};
}
