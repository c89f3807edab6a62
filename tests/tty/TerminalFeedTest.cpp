// The bridge's bytes on their way into bridge-tty's pseudo-terminal: at once while the
// terminal takes them, in order through the backlog while it does not, the bytes past the
// backlog's bound counted, and the loop told only of what it has to act on.

#include "tools/bridge-tty/TerminalFeed.h"
#include "tests/support/ByteStream.h"
#include "tests/support/SerialEnd.h"
#include "tests/tty/DeliverWhileDraining.h"
#include "tools/bridge-tty/SerialPty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::unique_ptr<CSerialPty> OpenPty() {
    std::string strError;
    std::unique_ptr<CSerialPty> pPty = CSerialPty::Open({115200, false}, strError);
    EXPECT_TRUE(pPty) << strError;
    return pPty;
}

// Reads the terminal while the feed's backlog is written, until both are empty.
std::vector<std::uint8_t> ReadAll(CSerialEnd& terminal, CTerminalFeed& feed) {
    std::vector<std::uint8_t> vAll;
    for (;;) {
        feed.WriteBacklog();
        const std::vector<std::uint8_t> vRead = terminal.Read(1 << 20, 50ms);
        vAll.insert(vAll.end(), vRead.begin(), vRead.end());
        if (vRead.empty() && !feed.HasBacklog()) {
            return vAll;
        }
    }
}

// The bytes reach a terminal that reads without the loop's help: nothing waits for it.
TEST(TerminalFeedTest, BytesReachAReadingTerminalAtOnce) {
    const std::unique_ptr<CSerialPty> pPty = OpenPty();
    ASSERT_TRUE(pPty);
    CSerialEnd terminal(pPty->TerminalPath());
    ASSERT_TRUE(terminal.Valid());
    int nNews = 0;
    CTerminalFeed feed(*pPty, 4096, [&] { ++nNews; });
    for (const std::vector<std::uint8_t>& vBytes :
         {std::vector<std::uint8_t>{0x41}, StreamBytes(0, 31), StreamBytes(31, 1000)}) {
        feed.Deliver(vBytes);
        EXPECT_FALSE(feed.HasBacklog());
        EXPECT_EQ(terminal.Read(vBytes.size()), vBytes);
    }
    EXPECT_EQ(nNews, 0);
    EXPECT_EQ(feed.Dropped(), 0U);
}

// A terminal that does not read: the backlog takes what it does not, the loop hears when
// bytes start to wait and of each delivery that dropped some, later bytes wait behind the
// first without a word, and those past the bound are dropped and counted.
TEST(TerminalFeedTest, WhatTheTerminalDoesNotTakeWaitsInOrderUpToTheBound) {
    const std::unique_ptr<CSerialPty> pPty = OpenPty();
    ASSERT_TRUE(pPty);
    CSerialEnd terminal(pPty->TerminalPath());
    ASSERT_TRUE(terminal.Valid());
    int nNews = 0;
    CTerminalFeed feed(*pPty, 20000, [&] { ++nNews; });
    // Far more than the pseudo-terminal's buffer and the backlog hold.
    const std::size_t nTotal = 31 * 10000;
    const std::vector<std::uint8_t> vStream = StreamBytes(0, nTotal);
    int nWaitingStarts = 0;
    int nDroppingDeliveries = 0;
    for (std::size_t nAt = 0; nAt < nTotal; nAt += 31) {
        const bool bWaited = feed.HasBacklog();
        const std::uint64_t nDroppedBefore = feed.Dropped();
        feed.Deliver(std::span(vStream).subspan(nAt, 31));
        nWaitingStarts += !bWaited && feed.HasBacklog() ? 1 : 0;
        nDroppingDeliveries += feed.Dropped() > nDroppedBefore ? 1 : 0;
    }
    EXPECT_TRUE(feed.HasBacklog());
    EXPECT_EQ(nWaitingStarts, 1);
    EXPECT_GT(nDroppingDeliveries, 0);
    EXPECT_EQ(nNews, nWaitingStarts + nDroppingDeliveries);
    EXPECT_GT(feed.Dropped(), 0U);

    const std::vector<std::uint8_t> vKept = ReadAll(terminal, feed);
    EXPECT_GE(vKept.size(), 20000U);
    EXPECT_EQ(vKept.size() + feed.Dropped(), nTotal);
    EXPECT_TRUE(std::equal(vKept.begin(), vKept.end(), vStream.begin()));

    // Room again: bytes go at once without a word, and a new backlog is told again.
    const int nNewsBefore = nNews;
    feed.Deliver(StreamBytes(7, 100));
    EXPECT_EQ(terminal.Read(100), StreamBytes(7, 100));
    EXPECT_EQ(nNews, nNewsBefore);
    for (std::size_t nAt = 0; nAt < 31 * 1000 && !feed.HasBacklog(); nAt += 31) {
        feed.Deliver(std::span(vStream).subspan(nAt, 31));
    }
    EXPECT_TRUE(feed.HasBacklog());
    EXPECT_EQ(nNews, nNewsBefore + 1);
}

// One thread delivers while another writes the backlog and the terminal reads at its own
// pace, slower: every byte arrives once and in order.
TEST(TerminalFeedTest, DeliveriesAndTheLoopsWritesKeepTheOrder) {
    const std::unique_ptr<CSerialPty> pPty = OpenPty();
    ASSERT_TRUE(pPty);
    CSerialEnd terminal(pPty->TerminalPath());
    ASSERT_TRUE(terminal.Valid());
    std::atomic<int> nNews{0};
    CTerminalFeed feed(*pPty, 1 << 20, [&] { ++nNews; });
    const std::size_t nTotal = 31 * 20000;
    const std::vector<std::uint8_t> vStream = StreamBytes(0, nTotal);
    const std::vector<std::uint8_t> vArrived = DeliverWhileDraining(
        vStream, [&](std::span<const std::uint8_t> bytes) { feed.Deliver(bytes); },
        [&] { feed.WriteBacklog(); },
        [&](std::size_t nCount) { return terminal.Read(nCount, 2s); });
    EXPECT_EQ(vArrived.size(), nTotal);
    EXPECT_TRUE(vArrived == vStream);
    EXPECT_EQ(feed.Dropped(), 0U);
    EXPECT_GT(nNews.load(), 0);
}

} // namespace
