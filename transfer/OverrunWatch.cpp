#include "transfer/OverrunWatch.h"

void COverrunWatch::Took(std::size_t nReports, bool bEmptied) {
    m_nRun += nReports;
    if (m_nBufferReports > 0 && !m_bCounted && m_nRun >= m_nBufferReports) {
        m_bCounted = true;
        ++m_nOverruns;
    }
    if (bEmptied) {
        m_nRun = 0;
        m_bCounted = false;
    }
}
