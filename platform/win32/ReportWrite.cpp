#include "platform/ReportIo.h"

#include "platform/win32/ReportTransfer.h"

// The write waits for the device or the far end of the pipe to take the report, or for the
// cancel event; a write that completes while it is being cancelled counts as written, since
// the report has gone.
ReportWriteResult WriteReport(HANDLE hDevice, const DataReport& report, const CWakeEvent& cancel,
                              bool /*bMessages*/) {
    DataReport buffer = report;
    const TransferResult result =
        TransferReport(hDevice, buffer.data(), static_cast<DWORD>(buffer.size()),
                       TransferDirection::Write, cancel.Handle(), -1);
    switch (result.outcome) {
    case TransferOutcome::Done:
        return result.count == buffer.size() ? ReportWriteResult::Written
                                             : ReportWriteResult::Failed;
    case TransferOutcome::Ended:
        return ReportWriteResult::Cancelled;
    case TransferOutcome::Gone:
        return ReportWriteResult::Gone;
    default:
        return ReportWriteResult::Failed;
    }
}
