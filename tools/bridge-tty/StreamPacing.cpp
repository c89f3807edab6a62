#include "tools/bridge-tty/StreamPacing.h"

namespace {

// A real bridge's interrupt-IN endpoint is polled once a millisecond, one input report a
// poll at the most.
constexpr std::chrono::milliseconds kPollInterval{1};
// Reports further apart than this are not a steady stream: the scheduler may hand on a
// report late now and then, but a quiet poll between two is a gap.
constexpr std::chrono::milliseconds kStreamGap = 2 * kPollInterval;
// How long a run at the poll rate lasts before it is a steady stream: longer than a device
// takes for a few dozen bytes at 115200 baud.
constexpr std::chrono::milliseconds kStreamRun{5};
// Reports that a pause may find beyond one a poll interval: the host and the scheduler
// hand on a few at once now and then.
constexpr std::size_t kBunchReports = 4;

} // namespace

std::chrono::milliseconds CStreamPacing::AfterWakeUp(std::size_t nReports, Clock::time_point now) {
    if (nReports == 0) {
        // The node was empty: whatever comes next is read as it comes.
        m_bPausing = false;
        return std::chrono::milliseconds(0);
    }
    // What a pause found came at most one a poll interval since the take before it.
    if (m_bPausing && nReports > static_cast<std::size_t>((now - m_lastReports) / kPollInterval) +
                                     1 + kBunchReports) {
        m_bFast = true;
    }
    // After a pause the reports waited for the reader: the run goes on whatever the time.
    if (!m_bInRun || (!m_bPausing && now - m_lastReports > kStreamGap)) {
        m_bInRun = true;
        m_runStart = now;
    }
    m_lastReports = now;
    m_bPausing = m_pause.count() > 0 && !m_bFast && now - m_runStart >= kStreamRun;
    return m_bPausing ? m_pause : std::chrono::milliseconds(0);
}

void CStreamPacing::ProgramWrote() {
    m_bInRun = false;
    m_bPausing = false;
}
