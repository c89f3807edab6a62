/*
 * Works out where a dialog opens and moves it there. CentreDialog picks the rectangle to centre on
 * and the monitor's work area, CentredRect treats width and height alike through CentredStart, and
 * only the resulting top left corner is applied.
 */
#include "platform/win32/DialogPlacement.h"

namespace {

// The start of a length centred on [nCentreStart, nCentreEnd), inside [nAreaStart,
// nAreaEnd) as far as it fits, its start first.
LONG CentredStart(LONG nLength, LONG nCentreStart, LONG nCentreEnd, LONG nAreaStart,
                  LONG nAreaEnd) {
    // A length of 400 centred on 800 to 1000 starts at 700; in an area of 0 to 1000 it would end
    // at 1100, so it moves back to 600.
    LONG nStart = (nCentreStart + nCentreEnd) / 2 - nLength / 2;
    if (nStart + nLength > nAreaEnd) {
        nStart = nAreaEnd - nLength;
    }
    // Checked last, so that the start wins when the length exceeds the area: 1200 in 0 to 1000
    // gives -200 above, then 0.
    if (nStart < nAreaStart) {
        nStart = nAreaStart;
    }
    return nStart;
}

} // namespace

bool OpensCentred(const DialogTemplate& dialogTemplate) {
    return dialogTemplate.x == 0 && dialogTemplate.y == 0 &&
           (dialogTemplate.style & DS_CENTER) == 0;
}

RECT CentredRect(const RECT& rcWindow, const RECT& rcCentre, const RECT& rcWorkArea) {
    const LONG nWidth = rcWindow.right - rcWindow.left;
    const LONG nHeight = rcWindow.bottom - rcWindow.top;
    const LONG nLeft =
        CentredStart(nWidth, rcCentre.left, rcCentre.right, rcWorkArea.left, rcWorkArea.right);
    const LONG nTop =
        CentredStart(nHeight, rcCentre.top, rcCentre.bottom, rcWorkArea.top, rcWorkArea.bottom);
    return RECT{nLeft, nTop, nLeft + nWidth, nTop + nHeight};
}

void CentreDialog(HWND hDlg) {
    HWND hOwner = ::GetWindow(hDlg, GW_OWNER);
    if (hOwner != nullptr && (::IsWindowVisible(hOwner) == FALSE || ::IsIconic(hOwner) != FALSE)) {
        hOwner = nullptr;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The owner's monitor counts, not the dialog's, so the dialog opens on the owner's screen.
    if (::GetMonitorInfoW(
            ::MonitorFromWindow(hOwner != nullptr ? hOwner : hDlg, MONITOR_DEFAULTTONEAREST),
            &monitor) == FALSE) {
        return;
    }
    RECT rcWindow{};
    ::GetWindowRect(hDlg, &rcWindow);
    RECT rcCentre = monitor.rcWork;
    if (hOwner != nullptr) {
        ::GetWindowRect(hOwner, &rcCentre);
    }
    const RECT rc = CentredRect(rcWindow, rcCentre, monitor.rcWork);
    ::SetWindowPos(hDlg, nullptr, rc.left, rc.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
