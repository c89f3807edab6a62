#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The input reports one handle lost to a full queue, and when to say so in the log: at
// once for the first of a burst, then at most once every kLineInterval, so that a handle
// that stopped reading does not flood the log with a line per report.
//
// Only a handle that reads loses anything. A program opens a handle to write (Tavrin's
// transmit handle) and never reads it, and its queue is full all the while: its drops are
// counted but never told, or the log would hide a reader's losses among them. Once the
// handle is seen to read, what it lost before is told too. Each line names the handle by
// its number: the bridge numbers its handles from 1 in the order their "open" lines show.
class CDropTally {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kLineInterval{100};

    explicit CDropTally(std::uint64_t nHandle) : m_nHandle(nHandle) {}

    void Count() { ++m_nPending; }
    std::uint64_t Pending() const { return m_nPending; }
    // The handle has taken an input report: it reads.
    void SeeRead() { m_bReads = true; }
    bool Reads() const { return m_bReads; }
    // The log line of the drops not yet reported, "dropped N on handle K", once it is due,
    // or whatever the time for a handle that closes; none when nothing was dropped or the
    // handle never read. The next line waits kLineInterval from now.
    std::optional<std::string> TakeLine(Clock::time_point now, bool bClosing = false) {
        if (m_nPending == 0 || !m_bReads || (!bClosing && now < m_tNextLine)) {
            return std::nullopt;
        }
        const std::uint64_t nDrops = m_nPending;
        m_nPending = 0;
        m_tNextLine = now + kLineInterval;
        return "dropped " + std::to_string(nDrops) + " on handle " + std::to_string(m_nHandle);
    }
    // When a line will be due; none while there is nothing to tell.
    std::optional<Clock::time_point> NextLine() const {
        return m_nPending == 0 || !m_bReads ? std::nullopt : std::optional(m_tNextLine);
    }

private:
    const std::uint64_t m_nHandle;
    std::uint64_t m_nPending = 0;
    bool m_bReads = false;
    Clock::time_point m_tNextLine{};
};
