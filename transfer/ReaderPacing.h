#pragma once

#include <chrono>
#include <cstddef>

// Whether the reader may pause after a wake-up. A real bridge sends an input report a
// millisecond at the most, so a pause shorter than the node's 63 reports loses nothing. A
// virtual bridge that floods sends far faster, and its handle drops what does not fit, as
// a node does. So the reader pauses only once a stream has come at a bridge's rate, at
// every wake-up and over all of them, for two pauses' time: a Write TX's echo from a
// loopback may start slowly. A source once seen faster is read at once for the rest of the
// connection. The first wake-up with reports, and the first after a quiet spell, tell
// nothing of the rate: what waited for the reader came at no rate. They start the stream.
class CReaderPacing {
public:
    using Clock = std::chrono::steady_clock;

    // A pause of zero never pauses.
    CReaderPacing(std::chrono::milliseconds pause, Clock::time_point start);

    // After a wake-up that took nBatch reports, at now: whether to pause.
    bool AfterBatch(std::size_t nBatch, Clock::time_point now);

private:
    const std::chrono::milliseconds m_pause;
    Clock::time_point m_lastBatch;
    // The stream since the last quiet spell: when it began, and its reports.
    Clock::time_point m_streamStart;
    std::size_t m_nStreamReports = 0;
    bool m_bInStream = false;
    bool m_bFast = false;
};
