#pragma once

#include "tests/dialog/win32/ThreadTimers.h"

#include <windows.h>

#include <chrono>
#include <functional>

// Holds the next box of the UI thread open for a while, as a user who reads it, then closes
// it: a timer of the thread finds the box from inside the box's own loop, calls fnOpened,
// and once hold has passed calls fnClosing and fnClose. The object stops looking when it
// goes.
class CBoxHolder {
public:
    CBoxHolder(CThreadTimers& timers, std::function<HWND()> fnFind,
               std::function<void(HWND)> fnClose, std::chrono::milliseconds hold,
               std::function<void()> fnOpened, std::function<void()> fnClosing);
    ~CBoxHolder();
    CBoxHolder(const CBoxHolder&) = delete;
    CBoxHolder& operator=(const CBoxHolder&) = delete;

    // Whether the box has shown.
    bool Shown() const { return m_bShown; }

private:
    bool Tick();

    CThreadTimers& m_timers;
    std::function<HWND()> m_fnFind;
    std::function<void(HWND)> m_fnClose;
    std::chrono::milliseconds m_hold;
    std::function<void()> m_fnOpened;
    std::function<void()> m_fnClosing;
    UINT_PTR m_nTimer = 0;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_shownAt;
};
