#include "app/AboutDlg.h"
#include "app/IconPosition.h"
#include "app/TavrinDlg.h"

#include "platform/Dc.h"

// The About command of the system menu: every command whose bits 4 to 15 read 0x001.
void CTavrinDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_RECONNECT) {
        OnReconnectCommand();
    } else {
        CDialogEx::OnSysCommand(nID, lParam);
    }
}

// The minimised dialog draws its icon centred in the client area.
void CTavrinDlg::OnPaint() {
    if (IsIconic() == FALSE) {
        CDialogEx::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const IconPoint point = IconPosition(rect.Width(), rect.Height(), cxIcon, cyIcon);
    DrawIcon(dc, point.x, point.y, m_hIcon);
}

HCURSOR CTavrinDlg::OnQueryDragIcon() {
    return m_hIcon;
}

// Blue text on the default background, for every control that asks.
HBRUSH CTavrinDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hBrush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(RGB(0, 0, 255));
    pDC->SetBkMode(OPAQUE);
    return hBrush;
}
