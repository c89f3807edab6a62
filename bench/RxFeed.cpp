/*
 * Fills the RX list by sending made-up reports straight to the dialog's message handler, and
 * counts the list's rows to know when enough lines are complete.
 */
#include "bench/RxFeed.h"

#include "app/TavrinDlg.h"
#include "bench/BenchInputs.h"
#include "platform/DataReport.h"
#include "tests/gui/RxListText.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {
// Events, the list's coalesced refresh among them, run this often while feeding, as they
// would between hand-overs.
constexpr std::size_t kReportsBetweenEvents = 256;
// Bytes in a completed line.
constexpr std::size_t kLineBytes = 32;
} // namespace

void FeedReports(CTavrinDlg& dlg, std::size_t count) {
    static const std::vector<std::uint8_t> bytes = MakeRxBytes(kMaxPayload * 1024);
    DataReport report{};
    report[1] = static_cast<std::uint8_t>(kMaxPayload);
    for (std::size_t i = 0; i < count; ++i) {
        // The 1024 payloads are used in a ring: report 1024 starts again at offset 0.
        const std::size_t from = (i % 1024) * kMaxPayload;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), kMaxPayload,
                    report.begin() + 2);
        dlg.SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(&report), 0);
        if (i % kReportsBetweenEvents == kReportsBetweenEvents - 1) {
            QCoreApplication::processEvents();
        }
    }
}

void FillRxList(CTavrinDlg& dlg, std::size_t lines) {
    while (CompletedLines(dlg) < lines) {
        const std::size_t missing = lines - CompletedLines(dlg);
        // The division rounds down, so one pass can fall short and the loop goes round again; at
        // least one report keeps it moving.
        FeedReports(dlg, std::max<std::size_t>(1, missing * kLineBytes / kMaxPayload));
    }
}

std::size_t CompletedLines(CTavrinDlg& dlg) {
    // An empty list gives -1, which max turns into 0 before the cast could make it huge.
    return static_cast<std::size_t>(std::max(0, RxList(dlg).GetCount() - 1));
}
