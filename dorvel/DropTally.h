#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The input reports one handle lost to a full queue, and when to say so in the log: at
// once for the first of a burst, then at most once every kLineInterval, so that a handle
// that stopped reading does not flood the log with a line per report.
class CDropTally {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kLineInterval{100};

    void Count() { ++m_nPending; }
    std::uint64_t Pending() const { return m_nPending; }
    bool LineDue(Clock::time_point now) const { return m_nPending > 0 && now >= m_tNextLine; }
    // The drops not yet reported; the next line waits kLineInterval from now.
    std::uint64_t Take(Clock::time_point now) {
        const std::uint64_t nDrops = m_nPending;
        m_nPending = 0;
        m_tNextLine = now + kLineInterval;
        return nDrops;
    }
    std::optional<Clock::time_point> NextLine() const {
        return m_nPending == 0 ? std::nullopt : std::optional(m_tNextLine);
    }

private:
    std::uint64_t m_nPending = 0;
    Clock::time_point m_tNextLine{};
};
