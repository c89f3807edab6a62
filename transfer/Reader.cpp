#include "app/TavrinDlg.h"
#include "bridge/Connection.h"

#include "platform/Messages.h"
#include "platform/Timer.h"

namespace {
// While reports keep coming, the dialog takes them from the queue this often instead of
// being told of each. A little longer than the list's own repaint interval, so that each
// take repaints at once rather than waking the UI thread a second time.
constexpr UINT_PTR kRxDrainTimer = 1;
constexpr UINT kRxDrainMs = 40;
} // namespace

void CTavrinDlg::StartReader() {
    m_rxWake.Reset();
    m_rxQueue.Open();
    m_pReaderThread = AfxBeginThread(&CTavrinDlg::ReaderThreadProc, this);
}

// Runs on the reader thread: one blocking read of one report at a time, each queued for
// the UI thread, so the reader is back at the node at once whatever the UI thread does.
UINT CTavrinDlg::ReaderThreadProc(LPVOID pParam) {
    auto* pDlg = static_cast<CTavrinDlg*>(pParam);
    const unsigned nConnection = pDlg->m_nConnection;
    Report33 report{};
    pDlg->m_bReaderAlive = TRUE;
    while (pDlg->m_bRunning) {
        const ReportReadResult result = ReadReport(g_hRxDevice, report, pDlg->m_rxWake);
        if (result == ReportReadResult::Read) {
            if (pDlg->m_rxQueue.Push(report) == CRxQueue::PushResult::QueuedNotify) {
                PostMessageW(pDlg, WM_RXQUEUED, 0, 0);
            }
        } else if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the UI thread ends the connection.
            PostMessageW(pDlg, WM_BRIDGEGONE, nConnection, 0);
            break;
        }
    }
    pDlg->m_bReaderAlive = FALSE;
    return 100;
}

bool CTavrinDlg::DrainRxQueue() {
    m_rxQueue.TakeAll(m_vRxTaken);
    for (const DataReport& report : m_vRxTaken) {
        SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
    }
    return !m_vRxTaken.empty();
}

// The reader found the dialog waiting to be told: the reports go into the list now, and
// the dialog looks again on its timer until it finds the queue empty.
LRESULT CTavrinDlg::OnRxQueued(WPARAM, LPARAM) {
    DrainRxQueue();
    SetTimer(this, kRxDrainTimer, kRxDrainMs);
    return 0;
}

void CTavrinDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRxDrainTimer) {
        return;
    }
    if (!DrainRxQueue() && m_rxQueue.RequestNotice()) {
        KillTimer(this, kRxDrainTimer);
    }
}

void CTavrinDlg::StopReader() {
    if (!m_pReaderThread) {
        return;
    }
    // The reader waits for nothing on this thread: it leaves its read when woken and a
    // wait for room in the queue when the queue closes, so joining it is short.
    m_bRunning = FALSE;
    m_rxWake.Signal();
    m_rxQueue.Close();
    m_pReaderThread.reset();
    // What the reader read before it left still goes into the list, in order.
    DrainRxQueue();
    KillTimer(this, kRxDrainTimer);
}
