#pragma once

#include "bridge/BridgeConnection.h"
#include "tests/support/VirtualBridges.h"
#include "transfer/RxReader.h"
#include "transfer/TxSender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The owner's side of the core's threads, for tests that have no window: the reader's
// notices are counted, and the sender's waits sleep on a condition the sender's threads
// wake.
class COwnerThread {
public:
    CRxReader::Notices ReaderNotices();
    CTxSender::Waiting SenderWaiting();

    // Waits for the reader's notice of a gone bridge; false on timeout.
    bool WaitForGone(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int GoneNotices();
    // How many times the reader told of queued reports.
    int QueuedNotices();

    // Takes reports from the reader until their payloads hold nBytes bytes, or nothing
    // arrives for the timeout; returns the payloads' bytes in order.
    std::vector<std::uint8_t>
    ReadPayloads(CRxReader& reader, std::size_t nBytes,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void Wake();
    // Waits until woken, or a short while has passed.
    void WaitBriefly();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nQueued = 0;
    int m_nGone = 0;
    bool m_bWoken = false;
};

// Waits until exactly text has been logged nCount times by the bridge; false on timeout.
bool WaitForCount(CChildProcess& bridge, const std::string& text, std::size_t nCount,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The path of the companion library beside the running test program.
std::u16string LibraryBesideTheProgram(const std::string& subfolder = {});

// Bytes 0, 1, 2 ... of a test stream.
std::vector<std::uint8_t> StreamOf(std::size_t nCount);
// The TX text of bytes, a token a byte.
std::u16string TokensOf(const std::vector<std::uint8_t>& bytes);

// A bound library and a connection to a virtual bridge whose UART has a far end
// (tests/support/UartEnd.h), reachable at m_farEnd once connected; on Linux that is a
// pseudo-terminal with a link at m_link.
class CUartConnectionTest : public testing::Test {
protected:
    void Connect(std::vector<std::string> extra = {});
    // A failed test shows what its bridge logged: a report dropped by a full queue, say.
    void TearDown() override;

    CTempDir m_links;
    const std::string m_link = m_links.Path() + "/uart";
    std::string m_farEnd;
    CVirtualBridges m_bridges;
    CBridgeLibrary m_library;
    CBridgeConnection m_connection{m_library};
    COwnerThread m_owner;
};
