/*
 * Fills a batch from the handle in repeated reads, telling the watch of each, until one returns
 * something other than Read or the batch is full.
 */
#include "transfer/TakeWaitingReports.h"

#include "transfer/OverrunWatch.h"

#include <span>

ReportReadResult TakeWaitingReports(HANDLE hDevice, std::vector<DataReport>& batch,
                                    std::size_t nMaxReports, const CWakeEvent& wake, bool bMessages,
                                    COverrunWatch& watch) {
    // Stands as the answer when the batch is already full on entry.
    ReportReadResult result = ReportReadResult::Read;
    while (result == ReportReadResult::Read && batch.size() < nMaxReports) {
        const std::size_t nBefore = batch.size();
        batch.resize(nMaxReports);
        const WaitingReports waiting =
            ReadWaitingReports(hDevice, std::span(batch).subspan(nBefore), wake, bMessages);
        // Drops the slots left unfilled: 1 report held before and 5 read leave 6.
        batch.resize(nBefore + waiting.nRead);
        result = waiting.result;
        watch.Took(waiting.nRead, result == ReportReadResult::TimedOut);
    }
    return result;
}
