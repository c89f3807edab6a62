/*
 * Releases queued bytes at the pace of a wire. One time is enough for the whole queue: m_tFirstEnd
 * is when the front byte ends, and each later byte ends one byte time after the one before.
 */
#include "dorvel/WirePacer.h"

#include <algorithm>

void CWirePacer::SetByteTime(std::chrono::nanoseconds byteTime) {
    m_byteTime = byteTime;
}

void CWirePacer::Push(const std::uint8_t* pBytes, std::size_t nCount, Clock::time_point now) {
    if (nCount == 0) {
        return;
    }
    // Only an empty queue needs a new start, no earlier than the previous byte's end; otherwise
    // the new bytes follow those waiting.
    if (m_dqBytes.empty()) {
        m_tFirstEnd = std::max(m_tFirstEnd, now) + m_byteTime;
    }
    m_dqBytes.insert(m_dqBytes.end(), pBytes, pBytes + nCount);
}

std::vector<std::uint8_t> CWirePacer::TakeDone(Clock::time_point now) {
    std::size_t nDone = 0;
    if (m_byteTime.count() == 0) {
        nDone = m_dqBytes.size();
    } else if (!m_dqBytes.empty() && now >= m_tFirstEnd) {
        // With 10 ms a byte, a first end at 100 and five bytes queued, a call at 125 takes three
        // and moves the first end to 130.
        const auto nElapsed = static_cast<std::size_t>((now - m_tFirstEnd) / m_byteTime);
        nDone = std::min(m_dqBytes.size(), nElapsed + 1);
        // The last byte taken ends at m_tFirstEnd + (nDone - 1) byte times; the next one,
        // if any, one byte time later.
        m_tFirstEnd += m_byteTime * static_cast<std::int64_t>(nDone - 1);
        if (nDone < m_dqBytes.size()) {
            m_tFirstEnd += m_byteTime;
        }
    }
    std::vector<std::uint8_t> vDone(m_dqBytes.begin(),
                                    m_dqBytes.begin() + static_cast<std::ptrdiff_t>(nDone));
    m_dqBytes.erase(m_dqBytes.begin(), m_dqBytes.begin() + static_cast<std::ptrdiff_t>(nDone));
    return vDone;
}

std::optional<CWirePacer::Clock::time_point> CWirePacer::NextDone() const {
    if (m_dqBytes.empty()) {
        return std::nullopt;
    }
    // Without pacing the clock's epoch stands for "already due".
    return m_byteTime.count() == 0 ? Clock::time_point{} : m_tFirstEnd;
}
