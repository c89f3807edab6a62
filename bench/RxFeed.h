#pragma once

#include <cstddef>

class CTavrinDlg;

// Hands full input reports to the dialog's RX handler on the UI thread, as the reader's
// hand-over does, without a bridge: the fast way to fill the RX list.
void FeedReports(CTavrinDlg& dlg, std::size_t count);

// Feeds reports until the RX list holds at least lines completed lines.
void FillRxList(CTavrinDlg& dlg, std::size_t lines);

// Completed lines in the RX list: all but the last, which is being filled.
std::size_t CompletedLines(CTavrinDlg& dlg);
