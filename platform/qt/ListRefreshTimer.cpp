/*
 * Runs the callback from a single-shot timer, with m_bScheduled folding repeated requests into the
 * one pending.
 */
#include "platform/qt/ListRefreshTimer.h"

#include <utility>

namespace {
constexpr int kRefreshIntervalMs = 33;
} // namespace

CListRefreshTimer::CListRefreshTimer(std::function<void()> fnRefresh)
    : m_fnRefresh(std::move(fnRefresh)) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Cleared before the callback, so a request made during the refresh starts the timer
        // again.
        m_bScheduled = false;
        m_fnRefresh();
    });
    m_sinceRefresh.start();
}

void CListRefreshTimer::Schedule() {
    if (m_bScheduled) {
        return;
    }
    m_bScheduled = true;
    const qint64 elapsed = m_sinceRefresh.elapsed();
    // With 10 ms elapsed, it waits 23.
    m_timer.start(elapsed >= kRefreshIntervalMs ? 0
                                                : static_cast<int>(kRefreshIntervalMs - elapsed));
}
