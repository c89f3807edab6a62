/*
 * Measures stalls of the UI thread: each timer run takes the time since the previous one, keeps
 * the maximum and restarts the clock.
 */
#include "bench/UiGapProbe.h"

#include <algorithm>

CUiGapProbe::CUiGapProbe() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

void CUiGapProbe::Start() {
    m_longestNs = 0;
    m_sinceTick.start();
    m_timer.start();
}

void CUiGapProbe::Stop() {
    Tick();
    m_timer.stop();
}

void CUiGapProbe::Tick() {
    m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
    m_sinceTick.restart();
}
