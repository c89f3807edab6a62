#pragma once

#include "platform/WinTypes.h"

// Window timers. Each sends WM_TIMER, with its identifier in wParam, to the window's
// handler on the UI thread every uElapse milliseconds, until it is killed or the window's
// widget is gone. UI thread only.

#ifdef _WIN32

// The system's own timers, without a callback: WM_TIMER goes to the window's procedure.
inline UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) {
    return ::SetTimer(hWnd, nIDEvent, uElapse, nullptr);
}

#else

// Starts the window's timer nIDEvent, or restarts it with the new period if it runs.
// Returns nIDEvent, or 0 when the window has no widget.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse);

// Stops the window's timer nIDEvent; a WM_TIMER of it never comes after. FALSE when no
// such timer runs.
BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent);

#endif
