#include "bench/StampedFeeder.h"

#include "tests/support/ByteStream.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr std::chrono::milliseconds kPeriod{10};
}

CStampedFeeder::CStampedFeeder(const std::string& strPath, std::chrono::nanoseconds byteTime)
    : m_fd(open(strPath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
      m_fdStop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd >= 0 && m_fdStop >= 0) {
        m_thread = std::thread([this, byteTime] { Run(byteTime); });
    }
}

CStampedFeeder::~CStampedFeeder() {
    if (m_fdStop >= 0) {
        const std::uint64_t nOne = 1;
        [[maybe_unused]] const ssize_t nIgnored = write(m_fdStop, &nOne, sizeof nOne);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_fdStop >= 0) {
        close(m_fdStop);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::deque<CStampedFeeder::Stamp> CStampedFeeder::TakeStamps() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_stamps, {});
}

std::uint64_t CStampedFeeder::Refused() const {
    const std::lock_guard lock(m_mutex);
    return m_nRefused;
}

void CStampedFeeder::Run(std::chrono::nanoseconds byteTime) {
    const auto nChunk = static_cast<std::size_t>(0.99 * static_cast<double>(kPeriod / byteTime));
    std::vector<std::uint8_t> chunk(nChunk);
    std::uint64_t nWritten = 0;
    // Writes are due on a fixed schedule, so that late wake-ups do not slow the stream.
    Clock::time_point due = Clock::now();
    for (;;) {
        for (std::size_t i = 0; i < nChunk; ++i) {
            chunk[i] = StreamByte(nWritten + i);
        }
        const ssize_t n = write(m_fd, chunk.data(), chunk.size());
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
        pollfd stop{m_fdStop, POLLIN, 0};
        if (poll(&stop, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0))) != 0) {
            return;
        }
    }
}
