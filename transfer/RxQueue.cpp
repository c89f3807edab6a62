/*
 * Passes reports between two threads through one buffer, with a single mutex guarding the buffer
 * and both flags. A push blocks on the condition variable while the buffer is full; taking the
 * reports or closing the queue wakes it.
 */
#include "transfer/RxQueue.h"

CRxQueue::CRxQueue(std::size_t nCapacity) : m_nCapacity(nCapacity) {}

CRxQueue::PushResult CRxQueue::Push(const DataReport& report) {
    std::unique_lock lock(m_mutex);
    m_roomMade.wait(lock, [&] { return m_bClosed || m_vReports.size() < m_nCapacity; });
    // Closing wins even when there is room, so nothing is added after Close.
    if (m_bClosed) {
        return PushResult::Closed;
    }
    m_vReports.push_back(report);
    if (m_bNoticeWanted) {
        // Cleared under the lock, so one request yields one notice however many pushes follow.
        m_bNoticeWanted = false;
        return PushResult::QueuedNotify;
    }
    return PushResult::Queued;
}

bool CRxQueue::HasRoomFor(std::size_t n) {
    const std::lock_guard lock(m_mutex);
    return m_vReports.size() + n <= m_nCapacity;
}

void CRxQueue::TakeAll(std::vector<DataReport>& taken) {
    taken.clear();
    {
        const std::lock_guard lock(m_mutex);
        // The two buffers trade places, so neither is allocated again once both have grown.
        m_vReports.swap(taken);
    }
    m_roomMade.notify_all();
}

bool CRxQueue::RequestNotice() {
    const std::lock_guard lock(m_mutex);
    // The emptiness check and the flag share one lock, so no report can slip in between them
    // unannounced.
    if (!m_vReports.empty()) {
        return false;
    }
    m_bNoticeWanted = true;
    return true;
}

void CRxQueue::Close() {
    {
        const std::lock_guard lock(m_mutex);
        m_bClosed = true;
    }
    m_roomMade.notify_all();
}

void CRxQueue::Open() {
    const std::lock_guard lock(m_mutex);
    m_vReports.clear();
    m_bNoticeWanted = true;
    m_bClosed = false;
}
