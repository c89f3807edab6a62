#include "platform/Wnd.h"

// Default processing, the same on every system: the message goes on to the window's
// default procedure.

void CWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    DefWindowProc(WM_SYSCOMMAND, nID, lParam);
}

void CWnd::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    CtlColorRequest request{pDC, pWnd, nCtlColor};
    return reinterpret_cast<HBRUSH>(
        DefWindowProc(WM_CTLCOLOR, reinterpret_cast<WPARAM>(&request), 0));
}
