#include "tools/bridge-tty/TerminalFeed.h"

#include "tools/bridge-tty/SerialPty.h"

CTerminalFeed::CTerminalFeed(CSerialPty& pty, std::size_t nBacklogBytes,
                             std::function<void()> fnNews)
    : m_pty(pty), m_fnNews(std::move(fnNews)), m_backlog(nBacklogBytes) {}

// The loop hears only of what it has to act on, so that it sleeps while bytes wait for a
// terminal that does not read: bytes that went at once, and bytes that wait behind others
// it already watches, need no word.
void CTerminalFeed::Deliver(std::span<const std::uint8_t> bytes) {
    bool bNews = false;
    {
        const std::lock_guard lock(m_mutex);
        std::size_t nWritten = 0;
        if (m_backlog.IsEmpty() && !bytes.empty()) {
            nWritten = m_pty.Write(bytes);
        }
        if (nWritten < bytes.size()) {
            const bool bStartedWaiting = m_backlog.IsEmpty();
            const std::size_t nDropped = m_backlog.Append(bytes.subspan(nWritten));
            m_nDropped += nDropped;
            bNews = bStartedWaiting || nDropped > 0;
        }
    }
    if (bNews) {
        m_fnNews();
    }
}

void CTerminalFeed::WriteBacklog() {
    const std::lock_guard lock(m_mutex);
    while (!m_backlog.IsEmpty()) {
        const std::size_t nWritten = m_pty.Write(m_backlog.Front());
        if (nWritten == 0) {
            return;
        }
        m_backlog.Consume(nWritten);
    }
}

bool CTerminalFeed::HasBacklog() const {
    const std::lock_guard lock(m_mutex);
    return !m_backlog.IsEmpty();
}

std::uint64_t CTerminalFeed::Dropped() const {
    const std::lock_guard lock(m_mutex);
    return m_nDropped;
}
