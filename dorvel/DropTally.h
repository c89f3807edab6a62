#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The input reports one handle lost to a full queue, and when to say so in the log: at
// once for the first of a burst, then at most once every kLineInterval, so that a handle
// that stopped reading does not flood the log with a line per report.
class CDropTally {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kLineInterval{100};

    void Count() { ++m_nPending; }
    std::uint64_t Pending() const { return m_nPending; }
    // The log line of the drops not yet reported, "dropped N", once it is due, or whatever
    // the time for a handle that closes; none when nothing was dropped. The next line
    // waits kLineInterval from now.
    std::optional<std::string> TakeLine(Clock::time_point now, bool bClosing = false) {
        if (m_nPending == 0 || (!bClosing && now < m_tNextLine)) {
            return std::nullopt;
        }
        const std::uint64_t nDrops = m_nPending;
        m_nPending = 0;
        m_tNextLine = now + kLineInterval;
        return "dropped " + std::to_string(nDrops);
    }
    std::optional<Clock::time_point> NextLine() const {
        return m_nPending == 0 ? std::nullopt : std::optional(m_tNextLine);
    }

private:
    std::uint64_t m_nPending = 0;
    Clock::time_point m_tNextLine{};
};
