#include "dorvel/win32/BridgePipeClient.h"

CBridgePipeClient::CBridgePipeClient(CUniqueHandle hPipe)
    : m_hPipe(std::move(hPipe)), m_bClosed(!m_read.IsValid() || !m_write.IsValid()) {}

CBridgePipeClient::~CBridgePipeClient() {
    m_read.Cancel(m_hPipe.Get());
    m_write.Cancel(m_hPipe.Get());
}

void CBridgePipeClient::Deliver(const PipeInputReport& report) {
    if (m_bClosed) {
        return;
    }
    if (m_dqUnread.size() >= kHandleQueueReports) {
        m_drops.Count();
        return;
    }
    m_dqUnread.push_back(report);
    if (!m_write.Pending()) {
        StartWrite();
    }
}

void CBridgePipeClient::StartWrite() {
    if (m_dqUnread.empty() || m_bClosed) {
        return;
    }
    const PipeInputReport& report = m_dqUnread.front();
    if (!m_write.Started(::WriteFile(m_hPipe.Get(), report.data(),
                                     static_cast<DWORD>(report.size()), nullptr,
                                     m_write.Prepare()))) {
        m_bClosed = true;
    }
}

void CBridgePipeClient::PumpWrites() {
    if (!m_write.Done()) {
        return;
    }
    if (!m_write.Finish(m_hPipe.Get()).bOk) {
        m_bClosed = true;
        return;
    }
    m_dqUnread.pop_front();
    StartWrite();
}

void CBridgePipeClient::StartRead() {
    if (m_bClosed || m_read.Pending()) {
        return;
    }
    if (!m_read.Started(::ReadFile(m_hPipe.Get(), m_readBuffer.data(),
                                   static_cast<DWORD>(m_readBuffer.size()), nullptr,
                                   m_read.Prepare()))) {
        m_bClosed = true;
    }
}

CBridgePipeClient::EReceive CBridgePipeClient::Receive(PipePacket& packet) {
    if (m_bClosed) {
        return EReceive::Closed;
    }
    if (!m_read.Done()) {
        return EReceive::Empty;
    }
    const COverlappedOp::Result result = m_read.Finish(m_hPipe.Get());
    if (!result.bOk && result.nError != ERROR_MORE_DATA) {
        m_bClosed = true;
        return EReceive::Closed;
    }
    const bool bMore = !result.bOk;
    if (m_bSkippingRest) {
        // The tail of a message already dropped as too long.
        m_bSkippingRest = bMore;
        return EReceive::Empty;
    }
    m_bSkippingRest = bMore;
    packet.vBytes.assign(m_readBuffer.begin(), m_readBuffer.begin() + result.nBytes);
    packet.bTruncated = bMore;
    return EReceive::Packet;
}

void CBridgePipeClient::AppendWaits(std::vector<HANDLE>& vWaits) const {
    if (m_read.Pending()) {
        vWaits.push_back(m_read.Event());
    }
    if (m_write.Pending()) {
        vWaits.push_back(m_write.Event());
    }
}
