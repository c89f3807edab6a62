#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Coalesces a list's refreshes to about thirty a second: however often the list asks, its
// refresh runs once an interval, at once when the last one is an interval old.
class CListRefreshTimer {
public:
    explicit CListRefreshTimer(std::function<void()> fnRefresh);

    // Asks for a refresh.
    void Schedule();
    // A refresh runs now, asked for or not: the interval counts from now.
    void Refreshing() { m_sinceRefresh.restart(); }

private:
    std::function<void()> m_fnRefresh;
    QTimer m_timer;
    // Asked several times for every report the RX list takes: a flag of its own answers
    // sooner than the timer's bindable state.
    bool m_bScheduled = false;
    QElapsedTimer m_sinceRefresh;
};
