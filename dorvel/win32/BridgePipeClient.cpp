#include "dorvel/win32/BridgePipeClient.h"

CBridgePipeClient::CBridgePipeClient(CUniqueHandle hPipe, std::uint64_t nHandle)
    : m_hPipe(std::move(hPipe)), m_hWritten(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_bClosed(!m_read.IsValid() || !m_hWritten.IsValid()), m_drops(nHandle) {
    m_bGreetingUnread = StartWrite(PipeInputReport{kPipeGreeting}, 1);
}

CBridgePipeClient::~CBridgePipeClient() {
    m_read.Cancel(m_hPipe.Get());
    // The system writes into each record until its write has ended.
    ::CancelIoEx(m_hPipe.Get(), nullptr);
    for (PendingWrite& write : m_dqUnread) {
        // All writes share one event, so it cannot tell which of them has ended. Each record's own
        // status decides, and the wait of 1 ms only paces the loop.
        while (!HasOverlappedIoCompleted(&write.overlapped)) {
            ::WaitForSingleObject(m_hWritten.Get(), 1);
        }
    }
}

void CBridgePipeClient::Deliver(const PipeInputReport& report) {
    if (Gone()) {
        return;
    }
    // What the handle has read meanwhile no longer counts: a burst of reports is
    // delivered in one go, and a node drops only what finds it full.
    PumpWrites();
    // The greeting, until read, is no report of the handle's queue.
    const std::size_t nGreeting = m_bGreetingUnread ? 1 : 0;
    if (m_dqUnread.size() - nGreeting >= kHandleQueueReports) {
        m_drops.Count();
        return;
    }
    StartWrite(report, static_cast<DWORD>(report.size()));
}

bool CBridgePipeClient::StartWrite(const PipeInputReport& report, DWORD nBytes) {
    if (Gone()) {
        return false;
    }
    // The record must be in the deque before the write starts, as the system uses its bytes and
    // its OVERLAPPED at that address until the end. A write that finishes at once stays there too,
    // until PumpWrites collects it.
    PendingWrite& write = m_dqUnread.emplace_back();
    write.report = report;
    write.overlapped.hEvent = m_hWritten.Get();
    if (!::WriteFile(m_hPipe.Get(), write.report.data(), nBytes, nullptr, &write.overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        // Not started: nothing uses the record.
        m_dqUnread.pop_back();
        m_bHungUp = true;
        return false;
    }
    return true;
}

void CBridgePipeClient::PumpWrites() {
    // Reset first: a write that finishes after the look below sets the event again.
    ::ResetEvent(m_hWritten.Get());
    while (!m_dqUnread.empty() && HasOverlappedIoCompleted(&m_dqUnread.front().overlapped)) {
        DWORD nBytes = 0;
        if (!::GetOverlappedResult(m_hPipe.Get(), &m_dqUnread.front().overlapped, &nBytes, FALSE)) {
            m_bHungUp = true;
        } else if (!m_bGreetingUnread) {
            m_drops.SeeRead();
        }
        m_dqUnread.pop_front();
        m_bGreetingUnread = false;
    }
}

void CBridgePipeClient::StartRead() {
    // m_bHungUp is not tested: messages written before the hang-up are still read, until a read
    // fails and sets m_bClosed.
    if (m_bClosed || m_read.Pending() || m_waiting) {
        return;
    }
    if (!m_read.Started(::ReadFile(m_hPipe.Get(), m_readBuffer.data(),
                                   static_cast<DWORD>(m_readBuffer.size()), nullptr,
                                   m_read.Prepare()))) {
        m_bClosed = true;
    }
}

void CBridgePipeClient::CollectRead() {
    if (!m_read.Done()) {
        return;
    }
    const COverlappedOp::Result result = m_read.Finish(m_hPipe.Get());
    if (!result.bOk && result.nError != ERROR_MORE_DATA) {
        m_bClosed = true;
        return;
    }
    // ERROR_MORE_DATA means that the buffer is full and the message goes on. With a buffer of N
    // bytes, a message of 2N + 5 takes three reads: the first is kept as truncated, the second is
    // dropped and keeps m_bSkippingRest set, the third is dropped and clears it.
    const bool bMore = !result.bOk;
    if (m_bSkippingRest) {
        // The tail of a message already dropped as too long.
        m_bSkippingRest = bMore;
        return;
    }
    m_bSkippingRest = bMore;
    m_waiting.emplace();
    m_waiting->vBytes.assign(m_readBuffer.begin(), m_readBuffer.begin() + result.nBytes);
    m_waiting->bTruncated = bMore;
}

void CBridgePipeClient::LookForHangUp() {
    if (Gone() || m_read.Pending()) {
        return;
    }
    DWORD nWaiting = 0;
    // A peek without a buffer takes nothing out of the pipe; only its success matters here.
    m_bHungUp = !::PeekNamedPipe(m_hPipe.Get(), nullptr, 0, nullptr, &nWaiting, nullptr);
}

bool CBridgePipeClient::Receive(PipePacket& packet) {
    if (!m_waiting) {
        return false;
    }
    packet = std::move(*m_waiting);
    m_waiting.reset();
    return true;
}

void CBridgePipeClient::AppendWaits(std::vector<HANDLE>& vWaits) const {
    if (m_read.Pending()) {
        vWaits.push_back(m_read.Event());
    }
    if (!m_dqUnread.empty()) {
        vWaits.push_back(m_hWritten.Get());
    }
}
