#pragma once

#include <chrono>
#include <cstddef>

// When bridge-tty's reader may pause between two wake-ups. A pause saves a wake-up for
// each report the bridge's node collects meanwhile, but a byte that comes during it waits
// for its end, and so does a program that waits for that byte. So the reader pauses only
// in a steady stream: reports at the bridge's poll rate, each within two poll intervals of
// the last, for longer than a short answer takes, with nothing from the program meanwhile.
// A single byte, the first report after a quiet spell, and the reports that answer what
// the program wrote are read as they come: a program that writes waits for an answer. A
// pause that finds the node empty ends the stream there. A source faster than a real
// bridge, seen once, is read without pauses for the rest of the connection, as a pause
// would let its reports overflow the node.
class CStreamPacing {
public:
    using Clock = std::chrono::steady_clock;

    // A pause of zero never pauses.
    explicit CStreamPacing(std::chrono::milliseconds pause) : m_pause(pause) {}

    // After a wake-up that took nReports reports (0: it found the node empty) at now: how
    // long to pause before the next read; zero to wait for the next report.
    std::chrono::milliseconds AfterWakeUp(std::size_t nReports, Clock::time_point now);
    // The program wrote to the bridge: it waits for the answer, so there is no pause now,
    // and the next report starts a run of its own.
    void ProgramWrote();

    // Whether the reader pauses now: it is in a steady stream.
    bool IsPausing() const { return m_bPausing; }

private:
    const std::chrono::milliseconds m_pause;
    bool m_bInRun = false;
    Clock::time_point m_lastReports{};
    // The run of reports at the poll rate since the last gap.
    Clock::time_point m_runStart{};
    bool m_bPausing = false;
    bool m_bFast = false;
};
