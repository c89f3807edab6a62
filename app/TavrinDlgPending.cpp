#include "app/TavrinDlg.h"

// Handlers whose subsystems are not built yet.
void CTavrinDlg::OnBnClickedStart() {}
void CTavrinDlg::OnBnClickedOpenFile() {}
void CTavrinDlg::OnBnClickedWriteTx() {}
LRESULT CTavrinDlg::OnRxData(WPARAM, LPARAM) {
    return 0;
}
void CTavrinDlg::OnBnClickedClearRx() {}
void CTavrinDlg::OnBnClickedClearTx() {}
void CTavrinDlg::OnCbnSelchangeSettings() {}
