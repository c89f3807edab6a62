#pragma once

#include <QElapsedTimer>
#include <QTimer>

// A 10 ms timer on the UI thread that keeps the longest time between two of its runs:
// how long the user would have waited for the window to react.
class CUiGapProbe {
public:
    CUiGapProbe();
    void Start();
    // Counts the time since the last run as a gap too, so a block that lasts until the
    // caller gets control back is not missed.
    void Stop();
    double LongestGapMs() const { return static_cast<double>(m_longestNs) / 1e6; }

private:
    void Tick();

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};
