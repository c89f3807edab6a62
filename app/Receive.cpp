#include "app/TavrinDlg.h"

#include "platform/DebugTrace.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/Timer.h"
#include "transfer/RxFormat.h"

#include <string>

namespace {
// While reports come faster than the dialog takes them, as from a flood, it takes them
// from the queue this often instead of waiting to be told.
constexpr UINT_PTR kRxDrainTimer = 1;
constexpr UINT kRxDrainMs = 50;
// After a take that found the queue half full or more, the reader may soon wait for room
// while the node fills: the dialog looks again this soon, the shortest timer Windows keeps.
constexpr UINT kRxBacklogMs = 10;
} // namespace

void CTavrinDlg::StartReader() {
    // The reader's news reaches the dialog as posted messages; a message that arrives
    // after the dialog has gone is dropped.
    const unsigned nConnection = m_connection.Number();
    const HWND hWnd = GetSafeHwnd();
    // Whatever it reads goes to the recording too, while one runs.
    m_reader.Start(m_connection.RxHandle(),
                   {[hWnd] { PostMessageW(hWnd, WM_RXQUEUED, 0, 0); },
                    [hWnd, nConnection] { PostMessageW(hWnd, WM_BRIDGEGONE, nConnection, 0); },
                    [pRecorder = &m_recorder](std::span<const DataReport> reports) {
                        pRecorder->Record(reports);
                    }});
}

void CTavrinDlg::DrainRxQueue() {
    m_reader.TakeAll(m_vRxTaken);
    for (const DataReport& report : m_vRxTaken) {
        m_counters.AddReceived(RxPayloadOf(report).size());
        SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
    }
    TellRxOverruns();
}

// What the bridge's buffer dropped before the reader came is gone for good, and nothing
// in the RX list shows where. The stream goes on, so a box, which would come back with
// every overrun, is no way to say it: the title says it until the next Start.
void CTavrinDlg::TellRxOverruns() {
    const std::uint64_t nOverruns = RxOverrunsSinceStart();
    if (nOverruns == m_nRxOverrunsTold) {
        return;
    }
    m_nRxOverrunsTold = nOverruns;
    const std::string strCount = std::to_string(nOverruns);
    OutputDebugStringW(
        FormatString(IDS_RX_OVERRUN_TRACE, {std::u16string(strCount.begin(), strCount.end())}));
    if (m_strTitleBeforeLoss.empty()) {
        m_strTitleBeforeLoss = GetWindowText();
        SetWindowText(FormatString(IDS_RX_LOST_TITLE, {m_strTitleBeforeLoss}));
    }
}

void CTavrinDlg::RestoreTitle() {
    if (!m_strTitleBeforeLoss.empty()) {
        SetWindowText(m_strTitleBeforeLoss);
        m_strTitleBeforeLoss.clear();
    }
}

// The reader tells the dialog of queued reports at most once its notice interval, and a
// take repaints the list once. The dialog then waits to be told again; a report that came
// during the take makes it look again on its timer, sooner when the queue was filling up,
// until it finds the queue empty.
void CTavrinDlg::TakeRxReports() {
    DrainRxQueue();
    if (m_reader.RequestNotice()) {
        KillTimer(GetSafeHwnd(), kRxDrainTimer);
    } else {
        const bool bBacklog = m_vRxTaken.size() >= m_reader.Capacity() / 2;
        SetTimer(GetSafeHwnd(), kRxDrainTimer, bBacklog ? kRxBacklogMs : kRxDrainMs);
    }
}

LRESULT CTavrinDlg::OnRxQueued(WPARAM, LPARAM) {
    TakeRxReports();
    return 0;
}

void CTavrinDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRxDrainTimer) {
        TakeRxReports();
    } else if (nIDEvent == kReconnectTimer) {
        OnReconnectTimer();
    }
}

void CTavrinDlg::StopReader() {
    if (!m_reader.IsRunning()) {
        return;
    }
    m_reader.Stop();
    // What the reader read before it left still goes into the list, in order.
    DrainRxQueue();
    KillTimer(GetSafeHwnd(), kRxDrainTimer);
}
