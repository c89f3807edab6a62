#include "tools/bridge-tty/TerminalFeed.h"

#include "tools/bridge-tty/SerialPty.h"

CTerminalFeed::CTerminalFeed(CSerialPty& pty, std::size_t nBacklogBytes,
                             std::function<void()> fnBacklogged)
    : m_pty(pty), m_fnBacklogged(std::move(fnBacklogged)), m_backlog(nBacklogBytes) {}

void CTerminalFeed::Deliver(std::span<const std::uint8_t> bytes) {
    bool bStartedWaiting = false;
    {
        const std::lock_guard lock(m_mutex);
        std::size_t nWritten = 0;
        if (m_backlog.IsEmpty() && !bytes.empty()) {
            nWritten = m_pty.Write(bytes);
        }
        if (nWritten < bytes.size()) {
            bStartedWaiting = m_backlog.IsEmpty();
            m_nDropped += m_backlog.Append(bytes.subspan(nWritten));
        }
    }
    if (bStartedWaiting) {
        m_fnBacklogged();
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
