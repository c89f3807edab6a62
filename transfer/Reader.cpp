#include "app/TavrinDlg.h"
#include "bridge/Connection.h"

#include "platform/Messages.h"

namespace {
// How many passes a stop waits for the reader while serving its hand-overs.
constexpr int kStopPasses = 2000;
} // namespace

void CTavrinDlg::StartReader() {
    m_rxWake.Reset();
    m_pReaderThread = AfxBeginThread(&CTavrinDlg::ReaderThreadProc, this);
}

// Runs on the reader thread: one blocking read of one report at a time, each handed over
// to the UI thread and formatted there while this thread waits, so one buffer serves all.
UINT CTavrinDlg::ReaderThreadProc(LPVOID pParam) {
    auto* pDlg = static_cast<CTavrinDlg*>(pParam);
    const unsigned nConnection = pDlg->m_nConnection;
    Report33 report{};
    pDlg->m_bReaderAlive = TRUE;
    while (pDlg->m_bRunning) {
        const ReportReadResult result = ReadReport(g_hRxDevice, report, pDlg->m_rxWake);
        if (result == ReportReadResult::Read) {
            SendMessageW(pDlg, WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
        } else if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the UI thread ends the connection.
            PostMessageW(pDlg, WM_BRIDGEGONE, nConnection, 0);
            break;
        }
    }
    pDlg->m_bReaderAlive = FALSE;
    return 100;
}

void CTavrinDlg::StopReader() {
    if (!m_pReaderThread) {
        return;
    }
    m_bRunning = FALSE;
    m_rxWake.Signal();
    for (int nPass = 0; nPass < kStopPasses; ++nPass) {
        // A hand-over the reader waits in is served here. User input waits until the stop
        // is over, so no handler starts a connection in the middle of it.
        PumpWaitingMessages(false);
        const BOOL bAlive = m_bReaderAlive;
        m_bRunning = FALSE;
        if (!bAlive) {
            m_pReaderThread.reset();
            return;
        }
    }
    // The reader is awake but has not left yet. From now on it may not hand over, so it
    // leaves at its next loop test, which waiting for it here cannot hold up.
    m_pReaderThread->RefuseSends();
    m_pReaderThread.reset();
}
