#include "app/TavrinDlg.h"

#include "bridge/UartConfigReport.h"

#include "platform/BusyScope.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"

#include <optional>
#include <utility>

void CTavrinDlg::OnBnClickedStart() {
    // A start waits for the bridge to take its settings, dispatching messages meanwhile:
    // a second press then must not close the handles the first is configuring. A bridge
    // that is looked for again is configured on handles of the attempt's own, and Stop ends
    // the wait at once.
    if (m_bStarting && !m_bWaitingForBridge) {
        return;
    }
    UpdateData(TRUE);
    if (m_bRunning) {
        StopConnection();
    } else {
        m_bSettingsChangedWhileStarting = false;
        StartConnection();
        // Turned on while the start configured the bridge.
        if (!m_choice) {
            FollowBridge();
        }
        // A setting chosen while the bridge took the earlier ones is sent now.
        if (std::exchange(m_bSettingsChangedWhileStarting, false)) {
            OnCbnSelchangeSettings();
        }
    }
}

void CTavrinDlg::StopConnection() {
    // 1. and 2.
    CloseConnection();
    // A connection that waits for its bridge told its figures when the bridge went.
    if (!m_bWaitingForBridge) {
        TraceCounters();
    }
    EndWaitingForBridge();
    m_choice.reset();
    // 3.
    m_btnStart.SetWindowText(LoadString(IDS_START));
    m_btnWriteTx.EnableWindow(FALSE);
    // 4.
    m_bRunning = FALSE;
}

void CTavrinDlg::CloseConnection() {
    // 1. The reader has left, and a Write TX's report in flight has ended, before their
    // handles are closed: nothing reads or writes a closed or reused descriptor.
    StopReader();
    m_sender.Cancel();
    // 2. The transmit handle, then the receive handle.
    m_connection.Close();
}

void CTavrinDlg::StartConnection() {
    const CBusyScope starting(m_bStarting);
    // 1. to 3. Both handles, or neither; after a failed binding there is nothing to walk.
    if (!m_connection.Open(m_nDeviceIndex)) {
        AfxMessageBox(LoadString(IDS_OPEN_BRIDGE_FAILED), MB_OK, 0);
        return;
    }
    // 4. The UART settings. A bridge that does not answer keeps the call for seconds (a
    // control transfer's timeout), so it runs on a worker while the window goes on
    // answering. A bridge that did not take them is not running at the settings shown:
    // the start fails as a failed open does. While reconnecting is on, the worker also
    // notes the bridge (asking each attached bridge its serial number), before a reader
    // exists that could find it gone.
    const UartConfigReport report =
        BuildUartConfigReport(m_nBaudIndex, m_nStopBitsIndex, m_nParityIndex);
    const bool bFollow = m_bReconnect;
    const int nPosition = m_nDeviceIndex;
    std::optional<CBridgeChoice> followed;
    bool bConfigured = false;
    RunPumpingMessages([&] {
        bConfigured = m_connection.Configure(report);
        if (bConfigured && bFollow) {
            followed = CBridgeChoice::Of(m_library, m_connection, nPosition);
        }
    });
    if (!bConfigured || IsEnding()) {
        m_connection.Close();
        if (!IsEnding()) {
            AfxMessageBox(LoadString(IDS_OPEN_BRIDGE_FAILED), MB_OK, 0);
        }
        return;
    }
    // 5. Before the reader exists, which reads for this connection.
    m_bRunning = TRUE;
    // 6.
    m_choice = followed;
    StartCounting();
    StartReader();
    // 7.
    m_btnStart.SetWindowText(LoadString(IDS_STOP));
    m_btnWriteTx.EnableWindow(TRUE);
}

void CTavrinDlg::OnCbnSelchangeSettings() {
    if (m_bStarting) {
        m_bSettingsChangedWhileStarting = true;
        return;
    }
    if (m_bWaitingForBridge) {
        TakeSettingsWhileWaiting();
        return;
    }
    if (m_bRunning) {
        OnBnClickedStart();
        OnBnClickedStart();
    }
}

LRESULT CTavrinDlg::OnBridgeGone(WPARAM wParam, LPARAM) {
    if (!m_bRunning || wParam != m_connection.Number() || m_bWaitingForBridge) {
        return 0; // an earlier connection's news, or already stopped
    }
    if (m_bReconnect) {
        WaitForBridge();
        return 0;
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
    // Close ends a recording once everything read is in it.
    m_recorder.Stop();
}
