#pragma once

#include "platform/TcpServer.h"
#include "tools/bridge-tty/ByteBacklog.h"
#include "tools/bridge-tty/ClientProtocol.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

// The bytes on their way to the network client, in order: the bridge's, Telnet applied, and
// the answers to the client's options and requests. The bridge's bytes are sent at once, on
// the reader's thread that has them, when nothing waits before them: a byte the client waits
// for, and each wake-up's worth of a steady stream, then cost that thread's wake-up and no
// hand-over to the loop's. What the socket does not take now waits: the rest of a piece,
// Telnet applied, then the bridge's bytes in the backlog, past whose bound they are dropped
// and counted, so that the reader never waits for the client. The loop sends what waits once
// the socket has room. Only the loop's thread takes and drops clients, each under the lock
// that every Send holds (CTcpServer's rule for a Send on another thread).
class CClientFeed {
public:
    // fnNews: the loop has something to do that it may not know of, bytes that started to
    // wait, drops or a client found gone; called on the thread that delivered.
    CClientFeed(CTcpServer& server, const CClientProtocol& protocol, std::size_t nBacklogBytes,
                std::function<void()> fnNews);
    CClientFeed(const CClientFeed&) = delete;
    CClientFeed& operator=(const CClientFeed&) = delete;

    // Any thread (the reader's): the bridge's bytes after those delivered before.
    void Deliver(std::span<const std::uint8_t> bytes);

    // The loop's thread. A waiting connection: the client when there is none, with what
    // fnFirst appends as the first bytes on their way to it, before any of the bridge's; a
    // newcomer gets strBusyLine and is closed.
    ETcpAccept Accept(std::string_view strBusyLine,
                      const std::function<void(std::vector<std::uint8_t>&)>& fnFirst);
    // The loop's thread: what the client sent, as CTcpServer::Receive.
    TcpTransfer Receive(std::span<std::uint8_t> buffer);
    // The loop's thread: the client has gone, or is to go; what was on its way to it is lost
    // with its socket's, and the backlog waits for the next.
    void DropClient();
    // The loop's thread: a send on another thread found the client gone; it is to be dropped.
    bool IsClientGone() const;

    // The loop's thread: bytes for the client before the bridge's that come later (answers).
    // Past their own bound they are dropped, a client's own loss, so that requests from a
    // client that does not read never grow memory.
    void Append(std::span<const std::uint8_t> bytes);
    // Any thread: sends what waits, as far as the socket takes it now; false when the client
    // is gone.
    bool SendWaiting();
    // Any thread: bytes wait for room in the client's socket.
    bool HasWaiting() const;
    // Any thread: forgets the bridge's bytes that wait (a client's purge).
    void Purge();
    // Any thread: the bridge's bytes dropped since the feed was made.
    std::uint64_t Dropped() const;
    // Any thread: the memory that bytes for the client take beside the backlog, sent ones
    // not yet forgotten included; it has a bound, however the client reads.
    std::size_t HeldBytes() const;

private:
    // With m_mutex held.
    bool IsWaiting() const;
    bool SendWaitingLocked();

    CTcpServer& m_server;
    const CClientProtocol& m_protocol;
    const std::function<void()> m_fnNews;

    // Held for each send and for each change of the client, so that sends from two threads
    // keep the order and a client is never changed under a send.
    mutable std::mutex m_mutex;
    CByteBacklog m_backlog;
    std::uint64_t m_nDropped = 0;
    // Bytes for the client, Telnet already applied, from m_nToClientSent on: the bridge's
    // bytes a piece at a time and the answers.
    std::vector<std::uint8_t> m_vToClient;
    std::size_t m_nToClientSent = 0;
    // A send found the client gone; the loop drops it.
    bool m_bClientGone = false;
};
