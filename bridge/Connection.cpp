#include "bridge/Connection.h"

#include "app/TavrinDlg.h"
#include "bridge/BridgeLibrary.h"
#include "bridge/UartConfigReport.h"

#include "platform/MessageBox.h"

HANDLE g_hTxDevice = nullptr;
HANDLE g_hRxDevice = nullptr;

namespace {
void CloseBridge(HANDLE& hDevice) {
    if (hDevice != nullptr) {
        g_pfnCloseHIDDevice(hDevice);
        hDevice = nullptr;
    }
}
} // namespace

HANDLE OpenBridgeAt(int nPosition, int bFirstFlag) {
    HANDLE hDevice =
        g_pfnOpenFirstHIDDevice(g_nBridgeVendorId, g_nBridgeProductId, 0, 0, bFirstFlag);
    for (int i = 0; i < nPosition; ++i) {
        if (hDevice != nullptr) {
            g_pfnCloseHIDDevice(hDevice);
        }
        // A null result does not end the walk: the next pass asks again.
        hDevice = g_pfnOpenNextHIDDevice(g_nBridgeVendorId, g_nBridgeProductId, 0, 0, 1);
    }
    return hDevice;
}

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
    if (m_pTxWriter != nullptr) {
        m_pTxWriter->Cancel();
    }
    // 2.
    CloseBridge(g_hTxDevice);
    CloseBridge(g_hRxDevice);
    // 3.
    m_btnStart.SetWindowText(u"Start");
    m_btnWriteTx.EnableWindow(FALSE);
    // 4.
    m_bRunning = FALSE;
}

void CTavrinDlg::StartConnection() {
    // 1. and 2. Both walks always run; after a failed binding there is nothing to walk.
    if (IsBridgeLibraryBound()) {
        g_hTxDevice = OpenBridgeAt(m_nDeviceIndex, 0);
        g_hRxDevice = OpenBridgeAt(m_nDeviceIndex, 1);
    }
    // 3. A handle whose partner failed to open is closed, not left open.
    if (g_hTxDevice == nullptr || g_hRxDevice == nullptr) {
        if (IsBridgeLibraryBound()) {
            CloseBridge(g_hTxDevice);
            CloseBridge(g_hRxDevice);
        }
        AfxMessageBox(u"Failed to open Marovia HID_USB Bridge", MB_OK, 0);
        return;
    }
    // 4. The UART settings; a refused report goes unnoticed, as the bridge keeps its last.
    const UartConfigReport report =
        BuildUartConfigReport(m_nBaudIndex, m_nStopBitsIndex, m_nParityIndex);
    g_pfnSetFeature(g_hTxDevice, report.data(), static_cast<std::int32_t>(report.size()));
    // 5. Before the reader exists, which runs while it is set.
    m_bRunning = TRUE;
    ++m_nConnection;
    // 6.
    StartReader();
    // 7.
    m_btnStart.SetWindowText(u"Stop");
    m_btnWriteTx.EnableWindow(TRUE);
}

void CTavrinDlg::OnCbnSelchangeSettings() {
    if (m_bRunning) {
        OnBnClickedStart();
        OnBnClickedStart();
    }
}

LRESULT CTavrinDlg::OnBridgeGone(WPARAM wParam, LPARAM) {
    if (!m_bRunning || wParam != m_nConnection) {
        return 0; // an earlier connection's news, or already stopped
    }
    StopConnection();
    AfxMessageBox(u"The Marovia HID_USB Bridge was disconnected", MB_OK, 0);
    return 0;
}

// The connection ends with the dialog: the reader must not outlive the window it hands
// reports to, and the bridge's handles are closed.
void CTavrinDlg::OnDestroy() {
    if (m_bRunning) {
        StopConnection();
    }
}
