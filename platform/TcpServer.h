#pragma once

#include "platform/WakeEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// What a wait on a TCP server found; more than one may hold at once.
struct TcpReadiness {
    bool bWoken = false;      // the wake event is signalled
    bool bConnecting = false; // a connection waits to be accepted (AcceptWaiting)
    bool bReadable = false;   // the client sent bytes, left, or failed (Receive tells which)
    bool bWritable = false;   // the client's socket takes bytes again (asked for only)
};

// The result of a Receive or Send that does not wait: the bytes moved, and whether the
// client has gone (it closed, or its connection failed). After a Receive that says so the
// port has none; after a Send the client stays until DropClient (see Send).
struct TcpTransfer {
    std::size_t nBytes = 0;
    bool bGone = false;
};

// What AcceptWaiting did with a connection that was waiting.
enum class ETcpAccept {
    None,     // no connection was waiting
    Accepted, // it is the client now
    Refused,  // the port has a client; the newcomer got the busy line and was closed
};

// A TCP port that serves one client at a time, for programs that open a serial port over
// the network. Sockets never block: a client that stops reading fills its socket and Send
// takes fewer bytes, it never stops the caller. Every client has TCP_NODELAY, since a
// serial port's requests and answers are a few bytes each and must not wait for a
// segment to fill, and a send buffer of a bounded size, so that what a client does not
// read waits in its owner's bound rather than the system's. Each system's part implements
// it; one thread uses an object, but for Send (see there).
class CTcpServer {
public:
    // Listens on a numeric IPv4 or IPv6 address and a port (0 lets the system choose one);
    // empty, with a message naming the address and the system's reason, when it cannot.
    static std::unique_ptr<CTcpServer> Listen(const std::string& strAddress, std::uint16_t nPort,
                                              std::string& strError);
    virtual ~CTcpServer() = default;
    CTcpServer(const CTcpServer&) = delete;
    CTcpServer& operator=(const CTcpServer&) = delete;

    // Where it listens, as ADDR:PORT ("127.0.0.1:4000", "[::1]:4000").
    virtual std::string ListenEndpoint() const = 0;

    // Waits until a connection is waiting, the client sent something or left (only when
    // bWantRead: a caller still busy with the client's last bytes leaves the next unread),
    // the client's socket takes bytes again (only when bWantWrite, while bytes wait to be
    // sent), or the wake event is signalled, at most nTimeoutMs milliseconds (never when it
    // is negative; 0 does not wait).
    virtual TcpReadiness Wait(const CWakeEvent& wake, bool bWantRead, bool bWantWrite,
                              int nTimeoutMs) = 0;

    // Takes one waiting connection: as the client when there is none, otherwise it sends
    // strBusyLine to the newcomer and closes it, and the client is not disturbed.
    virtual ETcpAccept AcceptWaiting(std::string_view strBusyLine) = 0;

    virtual bool HasClient() const = 0;
    // The client's ADDR:PORT, as the system gave it on accept; empty without a client.
    virtual std::string ClientEndpoint() const = 0;

    // What the client sent, as much as is there and fits, without waiting.
    virtual TcpTransfer Receive(std::span<std::uint8_t> buffer) = 0;
    // As many of the bytes as the client's socket takes now, without waiting. Another thread
    // may send while the owner's waits (a reader that sends what it read at once), when the
    // caller keeps every Send apart from the other Sends and from the calls that change the
    // client, AcceptWaiting, Receive and DropClient. So a Send never changes the client: one
    // that finds it gone leaves it to the owner's DropClient.
    virtual TcpTransfer Send(std::span<const std::uint8_t> bytes) = 0;
    // Closes the client's connection; the port waits for the next one.
    virtual void DropClient() = 0;

protected:
    CTcpServer() = default;
};
