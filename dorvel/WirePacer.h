#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// One direction of a UART's wire. Bytes queue for the wire and come out once their last
// bit has been sent, one byte time after the one before; with no byte time set (no
// pacing) they come out at once. Each byte's end is fixed when it starts, so late wake-ups
// never add up.
class CWirePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Applies from the next byte to start; zero turns pacing off.
    void SetByteTime(std::chrono::nanoseconds byteTime);

    void Push(const std::uint8_t* pBytes, std::size_t nCount, Clock::time_point now);
    // The bytes whose time on the wire has ended by now, oldest first.
    std::vector<std::uint8_t> TakeDone(Clock::time_point now);
    // When the next byte will be done; empty when none is waiting.
    std::optional<Clock::time_point> NextDone() const;
    std::size_t Waiting() const { return m_dqBytes.size(); }

private:
    std::chrono::nanoseconds m_byteTime{0};
    std::deque<std::uint8_t> m_dqBytes;
    // The end of the first waiting byte, or of the last byte sent while the queue is empty
    // (so a byte pushed right after waits for the wire to be free).
    Clock::time_point m_tFirstEnd{};
};
