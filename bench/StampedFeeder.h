#pragma once

#include "tests/support/FarEndWriter.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// The far end of a paced virtual bridge's pseudo-terminal, written by a thread of its own
// every 10 ms a little below the wire's rate, so that the bridge's UART never falls behind
// and the wire is free at each write. Each write is stamped with the time its last byte
// is through the UART, a byte time per byte after the write, and the stream position
// after it (the test stream, StreamByte, from position 0).
class CStampedFeeder {
public:
    using Clock = std::chrono::steady_clock;
    struct Stamp {
        std::uint64_t nEnd; // the position after the write's last byte
        Clock::time_point arrival;
    };

    // Writes until the object goes, at 99 % of the rate a byte time gives.
    CStampedFeeder(const std::string& strPath, std::chrono::nanoseconds byteTime);
    ~CStampedFeeder();
    CStampedFeeder(const CStampedFeeder&) = delete;
    CStampedFeeder& operator=(const CStampedFeeder&) = delete;

    bool Valid() const { return m_writer.Valid(); }
    // The stamps of the writes so far, oldest first, taken out of the feeder.
    std::deque<Stamp> TakeStamps();
    // Bytes a write could not place at once: the UART fell behind the feeder.
    std::uint64_t Refused() const;

private:
    // Runs on the feeder's thread.
    void Run(int fd, int fdStop, std::chrono::nanoseconds byteTime);

    mutable std::mutex m_mutex;
    std::deque<Stamp> m_stamps;
    std::uint64_t m_nRefused = 0;
    CFarEndWriter m_writer;
};
