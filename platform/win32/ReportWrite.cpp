#include "platform/ReportWriter.h"

#include "platform/win32/ReportTransfer.h"

// Runs on the writer thread. The write waits for the device or the far end of the pipe to
// take the report, or for a Cancel; a write that completes while it is being cancelled
// counts as done, since the report has gone.
CReportWriter::Status CReportWriter::Write(HANDLE hDevice, bool /*bMessages*/,
                                           const DataReport& report, DWORD& count) {
    DataReport buffer = report;
    const TransferResult result =
        TransferReport(hDevice, buffer.data(), static_cast<DWORD>(buffer.size()),
                       TransferDirection::Write, m_cancel.Handle(), -1);
    switch (result.outcome) {
    case TransferOutcome::Done:
        count = result.count;
        return result.count == buffer.size() ? Status::Done : Status::Failed;
    case TransferOutcome::Ended:
        return Status::Cancelled;
    case TransferOutcome::Gone:
        return Status::Gone;
    default:
        return Status::Failed;
    }
}
