#include "tools/bridge-tty/ClientFeed.h"

#include <algorithm>

namespace {

// The bridge's bytes go to the client in pieces of up to this many (twice as many with
// Telnet's doubling), so that bytes for it wait in the backlog, where its bound holds.
constexpr std::size_t kClientPieceBytes = 4096;
// Answers wait for a client that does not read up to this many bytes beside a piece;
// past it they are dropped, a client's own loss, so that requests never grow memory.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

} // namespace

CClientFeed::CClientFeed(CTcpServer& server, const CClientProtocol& protocol,
                         std::size_t nBacklogBytes, std::function<void()> fnNews)
    : m_server(server), m_protocol(protocol), m_fnNews(std::move(fnNews)),
      m_backlog(nBacklogBytes) {}

// The loop hears only of what it has to act on: bytes that started to wait (it then watches
// for room), drops (it tells them) and a client found gone; bytes that went at once, and
// bytes that wait behind others it already watches, need no word.
void CClientFeed::Deliver(std::span<const std::uint8_t> bytes) {
    bool bNews = false;
    {
        const std::lock_guard lock(m_mutex);
        const bool bWaited = IsWaiting();
        if (!bWaited && m_server.HasClient() && !m_bClientGone) {
            m_vToClient.clear();
            m_nToClientSent = 0;
            const std::size_t nPiece = std::min(bytes.size(), kClientPieceBytes);
            m_protocol.ToClient(bytes.first(nPiece), m_vToClient);
            bytes = bytes.subspan(nPiece);
            SendWaitingLocked();
            bNews = m_bClientGone || IsWaiting();
        }
        if (!bytes.empty()) {
            const std::size_t nDropped = m_backlog.Append(bytes);
            m_nDropped += nDropped;
            bNews = bNews || !bWaited || nDropped > 0;
        }
    }
    if (bNews) {
        m_fnNews();
    }
}

ETcpAccept CClientFeed::Accept(std::string_view strBusyLine,
                               const std::function<void(std::vector<std::uint8_t>&)>& fnFirst) {
    const std::lock_guard lock(m_mutex);
    const ETcpAccept eAccept = m_server.AcceptWaiting(strBusyLine);
    if (eAccept == ETcpAccept::Accepted) {
        m_vToClient.clear();
        m_nToClientSent = 0;
        m_bClientGone = false;
        fnFirst(m_vToClient);
    }
    return eAccept;
}

// A receive that finds the client gone drops it: under the lock, as every change of it is.
TcpTransfer CClientFeed::Receive(std::span<std::uint8_t> buffer) {
    const std::lock_guard lock(m_mutex);
    return m_server.Receive(buffer);
}

void CClientFeed::DropClient() {
    const std::lock_guard lock(m_mutex);
    m_server.DropClient();
    m_vToClient.clear();
    m_nToClientSent = 0;
    m_bClientGone = false;
}

bool CClientFeed::IsClientGone() const {
    const std::lock_guard lock(m_mutex);
    return m_bClientGone;
}

void CClientFeed::Append(std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(m_mutex);
    // A client that keeps reading a little while answers keep coming never has them all
    // sent, so that the vector is never emptied: the bytes it took go once they are a
    // piece's worth, a move of the unsent ones each time as many have been sent.
    if (m_nToClientSent >= kClientPieceBytes) {
        m_vToClient.erase(m_vToClient.begin(),
                          m_vToClient.begin() + static_cast<std::ptrdiff_t>(m_nToClientSent));
        m_nToClientSent = 0;
    }
    if (m_vToClient.size() - m_nToClientSent + bytes.size() <=
        2 * kClientPieceBytes + kMaxAnswerBytes) {
        m_vToClient.insert(m_vToClient.end(), bytes.begin(), bytes.end());
    }
}

bool CClientFeed::SendWaiting() {
    const std::lock_guard lock(m_mutex);
    return SendWaitingLocked();
}

bool CClientFeed::HasWaiting() const {
    const std::lock_guard lock(m_mutex);
    return IsWaiting();
}

void CClientFeed::Purge() {
    const std::lock_guard lock(m_mutex);
    m_backlog.Clear();
}

std::uint64_t CClientFeed::Dropped() const {
    const std::lock_guard lock(m_mutex);
    return m_nDropped;
}

std::size_t CClientFeed::HeldBytes() const {
    const std::lock_guard lock(m_mutex);
    return m_vToClient.capacity();
}

bool CClientFeed::IsWaiting() const {
    return m_nToClientSent < m_vToClient.size() || !m_backlog.IsEmpty();
}

bool CClientFeed::SendWaitingLocked() {
    while (m_server.HasClient() && !m_bClientGone) {
        if (m_nToClientSent == m_vToClient.size()) {
            m_vToClient.clear();
            m_nToClientSent = 0;
            if (m_backlog.IsEmpty()) {
                return true;
            }
            const std::span<const std::uint8_t> front = m_backlog.Front();
            const std::size_t nPiece = std::min(front.size(), kClientPieceBytes);
            m_protocol.ToClient(front.first(nPiece), m_vToClient);
            m_backlog.Consume(nPiece);
        }
        const TcpTransfer sent = m_server.Send(std::span(m_vToClient).subspan(m_nToClientSent));
        if (sent.bGone) {
            m_bClientGone = true;
            m_vToClient.clear();
            m_nToClientSent = 0;
            return false;
        }
        m_nToClientSent += sent.nBytes;
        if (m_nToClientSent < m_vToClient.size()) {
            return true; // its socket is full; the loop asks when it takes bytes again
        }
    }
    return !m_bClientGone;
}
