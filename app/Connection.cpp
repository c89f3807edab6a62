#include "app/TavrinDlg.h"

#include "bridge/UartConfigReport.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"

void CTavrinDlg::OnBnClickedStart() {
    UpdateData(TRUE);
    if (m_bRunning) {
        StopConnection();
    } else {
        StartConnection();
    }
}

void CTavrinDlg::StopConnection() {
    // 1. The reader has left, and a Write TX's report in flight has ended, before their
    // handles are closed: nothing reads or writes a closed or reused descriptor.
    StopReader();
    m_sender.Cancel();
    // 2. The transmit handle, then the receive handle.
    m_connection.Close();
    // 3.
    m_btnStart.SetWindowText(LoadString(IDS_START));
    m_btnWriteTx.EnableWindow(FALSE);
    // 4.
    m_bRunning = FALSE;
}

void CTavrinDlg::StartConnection() {
    // 1. to 3. Both handles, or neither; after a failed binding there is nothing to walk.
    if (!m_connection.Open(m_nDeviceIndex)) {
        AfxMessageBox(LoadString(IDS_OPEN_BRIDGE_FAILED), MB_OK, 0);
        return;
    }
    // 4. The UART settings; a refused report goes unnoticed, as the bridge keeps its last.
    m_connection.Configure(BuildUartConfigReport(m_nBaudIndex, m_nStopBitsIndex, m_nParityIndex));
    // 5. Before the reader exists, which reads for this connection.
    m_bRunning = TRUE;
    // 6.
    StartReader();
    // 7.
    m_btnStart.SetWindowText(LoadString(IDS_STOP));
    m_btnWriteTx.EnableWindow(TRUE);
}

void CTavrinDlg::OnCbnSelchangeSettings() {
    if (m_bRunning) {
        OnBnClickedStart();
        OnBnClickedStart();
    }
}

LRESULT CTavrinDlg::OnBridgeGone(WPARAM wParam, LPARAM) {
    if (!m_bRunning || wParam != m_connection.Number()) {
        return 0; // an earlier connection's news, or already stopped
    }
    StopConnection();
    AfxMessageBox(LoadString(IDS_BRIDGE_DISCONNECTED), MB_OK, 0);
    return 0;
}

// The connection ends with the dialog: the reader must not outlive the window it hands
// reports to, and the bridge's handles are closed.
void CTavrinDlg::OnDestroy() {
    if (m_bRunning) {
        StopConnection();
    }
}
