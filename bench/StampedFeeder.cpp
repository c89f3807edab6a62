/*
 * Writes the test stream in one chunk every 10 ms and predicts when each write's last byte
 * arrives. Run loops in the writer's callback until the stop descriptor wakes it or a write fails
 * for good. It shares the stamps and the refused count with the callers' threads, so both are
 * touched only under m_mutex.
 */
#include "bench/StampedFeeder.h"

#include "tests/support/ByteStream.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr std::chrono::milliseconds kPeriod{10};
}

CStampedFeeder::CStampedFeeder(const std::string& strPath, std::chrono::nanoseconds byteTime)
    : m_writer(strPath, [this, byteTime](int fd, int fdStop) { Run(fd, fdStop, byteTime); }) {}

CStampedFeeder::~CStampedFeeder() = default;

std::deque<CStampedFeeder::Stamp> CStampedFeeder::TakeStamps() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_stamps, {});
}

std::uint64_t CStampedFeeder::Refused() const {
    const std::lock_guard lock(m_mutex);
    return m_nRefused;
}

void CStampedFeeder::Run(int fd, int fdStop, std::chrono::nanoseconds byteTime) {
    // The division is whole: at 86,806 ns a byte, 115 bytes fit a period, and 0.99 of that
    // truncates to 113. A byte time above 5 ms gives an empty chunk.
    const auto nChunk = static_cast<std::size_t>(0.99 * static_cast<double>(kPeriod / byteTime));
    std::vector<std::uint8_t> chunk(nChunk);
    std::uint64_t nWritten = 0;
    // Writes are due on a fixed schedule, so that late wake-ups do not slow the stream.
    Clock::time_point due = Clock::now();
    for (;;) {
        for (std::size_t i = 0; i < nChunk; ++i) {
            // Counted from the bytes placed, so those a write refused are offered again and the
            // stream has no gap.
            chunk[i] = StreamByte(nWritten + i);
        }
        const ssize_t n = write(fd, chunk.data(), chunk.size());
        const Clock::time_point now = Clock::now();
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return; // the bridge has gone
        }
        {
            const std::lock_guard lock(m_mutex);
            const std::size_t nPlaced = n > 0 ? static_cast<std::size_t>(n) : 0;
            nWritten += nPlaced;
            m_nRefused += nChunk - nPlaced;
            if (nPlaced > 0) {
                m_stamps.push_back({nWritten, now + static_cast<std::int64_t>(nPlaced) * byteTime});
            }
        }
        due += kPeriod;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
        pollfd stop{fdStop, POLLIN, 0};
        // Clamped at 0 when the schedule is behind, because poll takes a negative timeout as
        // endless.
        if (poll(&stop, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0))) != 0) {
            return;
        }
    }
}
