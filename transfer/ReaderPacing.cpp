#include "transfer/ReaderPacing.h"

#include <cstdint>

namespace {

// A real bridge's shortest interval between two input reports.
constexpr std::chrono::milliseconds kReportInterval{1};

// Reports that may come bunched at a bridge's rate: the host and the scheduler hand on a
// few reports at once now and then. Far fewer than a node holds, so a pause stays safe.
constexpr std::int64_t kBunchReports = 4;

// Whether nReports could have come from a real bridge in since: one a report interval, half
// again to spare, and a bunch.
bool AtBridgeRate(std::size_t nReports, CReaderPacing::Clock::duration since) {
    return static_cast<std::int64_t>(nReports) * 2 * kReportInterval <=
           2 * kBunchReports * kReportInterval + 3 * since;
}

} // namespace

CReaderPacing::CReaderPacing(std::chrono::milliseconds pause, Clock::time_point start)
    : m_pause(pause), m_lastBatch(start), m_streamStart(start) {}

bool CReaderPacing::AfterBatch(std::size_t nBatch, Clock::time_point now) {
    const Clock::duration since = now - m_lastBatch;
    m_lastBatch = now;
    if (m_pause.count() == 0 || nBatch == 0) {
        return false;
    }
    if (!m_bInStream || since > 2 * m_pause) {
        m_bInStream = true;
        m_streamStart = now;
        m_nStreamReports = 0;
        return false;
    }
    m_nStreamReports += nBatch;
    if (!AtBridgeRate(nBatch, since) || !AtBridgeRate(m_nStreamReports, now - m_streamStart)) {
        m_bFast = true;
    }
    return !m_bFast && now - m_streamStart >= 2 * m_pause;
}
