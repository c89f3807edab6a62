/*
 * Cuts a byte stream into lines and lets other threads wait for them. Append takes complete lines
 * out of m_pending, which it uses without the lock, and passes them to AddLine, which stores each
 * under m_mutex and wakes the waiters. End adds the unfinished rest and sets m_bEnded.
 */
#include "tests/support/LineCollector.h"

void CLineCollector::Append(const char* bytes, std::size_t count) {
    m_pending.append(bytes, count);
    std::size_t newline;
    // With "a\nb" pending, "a" becomes a line and "b" stays for the next call.
    while ((newline = m_pending.find('\n')) != std::string::npos) {
        std::string line = m_pending.substr(0, newline);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m_pending.erase(0, newline + 1);
        AddLine(std::move(line));
    }
}

void CLineCollector::End() {
    const std::lock_guard lock(m_mutex);
    if (!m_pending.empty()) {
        m_lines.push_back(std::move(m_pending));
        m_pending.clear();
    }
    m_bEnded = true;
    m_changed.notify_all();
}

void CLineCollector::AddLine(std::string line) {
    const std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
    m_changed.notify_all();
}

std::string CLineCollector::WaitForLine(const std::string& prefix, std::size_t from,
                                        std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::string found;
    // The condition is checked before the first sleep, so a line already there is found even with
    // a timeout of zero. Each wake searches again from the same line.
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].starts_with(prefix)) {
                found = m_lines[i];
                return true;
            }
        }
        return m_bEnded;
    });
    return found;
}

bool CLineCollector::WaitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_bEnded; });
}

std::vector<std::string> CLineCollector::Lines() {
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

std::size_t CLineCollector::CountLines(const std::string& text) {
    const std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const std::string& line : m_lines) {
        count += line == text ? 1 : 0;
    }
    return count;
}

bool CLineCollector::Ended() {
    const std::lock_guard lock(m_mutex);
    return m_bEnded;
}
