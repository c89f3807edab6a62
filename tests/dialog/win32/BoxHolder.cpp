/*
 * Polls every 10 ms from the UI thread's timer: the first tick that finds the box reports it
 * opened, and a later one, once the hold has passed, closes it.
 */
#include "tests/dialog/win32/BoxHolder.h"

CBoxHolder::CBoxHolder(CThreadTimers& timers, std::function<HWND()> fnFind,
                       std::function<void(HWND)> fnClose, std::chrono::milliseconds hold,
                       std::function<void()> fnOpened, std::function<void()> fnClosing)
    : m_timers(timers), m_fnFind(std::move(fnFind)), m_fnClose(std::move(fnClose)), m_hold(hold),
      m_fnOpened(std::move(fnOpened)), m_fnClosing(std::move(fnClosing)) {
    m_nTimer = m_timers.Repeat(std::chrono::milliseconds(10), [this] { return Tick(); });
}

CBoxHolder::~CBoxHolder() {
    m_timers.Stop(m_nTimer);
}

bool CBoxHolder::Tick() {
    HWND hBox = m_fnFind();
    if (hBox == nullptr) {
        return true;
    }
    if (!m_bShown) {
        // Set before the callback, so that a tick run by messages pumped inside it doesn't report
        // the box twice.
        m_bShown = true;
        m_shownAt = std::chrono::steady_clock::now();
        m_fnOpened();
        return true;
    }
    if (std::chrono::steady_clock::now() - m_shownAt < m_hold) {
        return true;
    }
    m_fnClosing();
    m_fnClose(hBox);
    return false;
}
