#pragma once

#include "tools/bridge-tty/ByteBacklog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

class CSerialPty;

// The bridge's bytes on their way to the terminal program, in order. They are written to
// the pseudo-terminal at once, on the thread that has them, so that a byte the program
// waits for needs no other thread's wake-up; what the terminal does not take now waits in
// the backlog, which the loop writes once the terminal has room. Bytes past the backlog's
// bound are dropped and counted, so that the bridge's reader never waits for the terminal.
class CTerminalFeed {
public:
    // fnNews: the loop has something to do that it may not know of, bytes that started to
    // wait (it then watches for room) or bytes dropped (it tells them); called on the thread
    // that delivered them.
    CTerminalFeed(CSerialPty& pty, std::size_t nBacklogBytes, std::function<void()> fnNews);
    CTerminalFeed(const CTerminalFeed&) = delete;
    CTerminalFeed& operator=(const CTerminalFeed&) = delete;

    // Any thread: the bytes after those delivered before.
    void Deliver(std::span<const std::uint8_t> bytes);
    // Any thread: writes what waits, as far as the terminal takes it now.
    void WriteBacklog();
    bool HasBacklog() const;
    // Bytes dropped since the feed was made.
    std::uint64_t Dropped() const;

private:
    CSerialPty& m_pty;
    const std::function<void()> m_fnNews;
    // Held for each write to the terminal, so that the backlog's bytes go before newer ones.
    mutable std::mutex m_mutex;
    CByteBacklog m_backlog;
    std::uint64_t m_nDropped = 0;
};
