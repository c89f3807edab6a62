// The sender: conversion, reports written in order, and the ways a text ends early.
#include "tests/core/CoreTestSupport.h"
#include "tests/support/UartEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

// What the far end has received once it has count bytes, or after 10 s.
std::vector<std::uint8_t> ReceivedAtFarEnd(CUartEnd& farEnd, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (farEnd.Received().size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return farEnd.Received();
}

class SenderTest : public CUartConnectionTest {
protected:
    std::vector<DataReport> ReportsOf(const std::vector<std::uint8_t>& bytes) {
        const std::optional<OutputReports> converted = m_sender.Convert(TokensOf(bytes));
        EXPECT_TRUE(converted && !converted->error);
        return converted ? converted->reports : std::vector<DataReport>{};
    }

    static CTxSender::SendHooks GoOn(std::size_t& nStarted) {
        return {[] { return true; }, [&nStarted](const DataReport&) { ++nStarted; },
                [](std::size_t) {}};
    }

    // A sender whose owner cancels from its wait once half a second has passed.
    std::unique_ptr<CTxSender> CancellingSender() {
        const auto started = std::chrono::steady_clock::now();
        const auto pSelf = std::make_shared<CTxSender*>(nullptr);
        // Once: a stream sent after the cancel must go out whole, however slowly.
        const auto pCancelled = std::make_shared<bool>(false);
        auto pSender = std::make_unique<CTxSender>(
            CTxSender::Waiting{m_owner.SenderWaiting().fnWake, [this, started, pSelf, pCancelled] {
                                   m_owner.SenderWaiting().fnWait();
                                   if (!*pCancelled && std::chrono::steady_clock::now() - started >
                                                           std::chrono::milliseconds(500)) {
                                       *pCancelled = true;
                                       (*pSelf)->Cancel();
                                   }
                               }});
        *pSelf = pSender.get();
        return pSender;
    }

    CTxSender m_sender{m_owner.SenderWaiting()};
};

TEST_F(SenderTest, ConversionRefusesABadTokenAndNamesIt) {
    const std::optional<OutputReports> converted = m_sender.Convert(u"01 02 zz 03");
    ASSERT_TRUE(converted);
    ASSERT_TRUE(converted->error);
    EXPECT_EQ(converted->error->token, u"zz");
    EXPECT_EQ(converted->error->position, 3u);
    EXPECT_TRUE(converted->reports.empty());
    EXPECT_FALSE(m_sender.IsBusy());
}

TEST_F(SenderTest, EveryReportReachesTheWireInOrder) {
    Connect();
    CUartEnd farEnd(m_farEnd);
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 50 + 7);
    const std::vector<DataReport> reports = ReportsOf(bytes);
    ASSERT_EQ(reports.size(), 51u);
    std::size_t nStarted = 0;
    EXPECT_EQ(m_sender.Send(m_connection.TxHandle(), reports, GoOn(nStarted)),
              CTxSender::Result::Sent);
    EXPECT_EQ(nStarted, reports.size());
    EXPECT_EQ(m_sender.PayloadBytesWritten(), bytes.size());
    EXPECT_EQ(ReceivedAtFarEnd(farEnd, bytes.size()), bytes);
}

TEST_F(SenderTest, NotGoingOnSendsNothing) {
    Connect();
    std::size_t nStarted = 0;
    EXPECT_EQ(m_sender.Send(m_connection.TxHandle(), ReportsOf(StreamOf(62)),
                            {[] { return false; }, [&](const DataReport&) { ++nStarted; },
                             [](std::size_t) {}}),
              CTxSender::Result::Stopped);
    EXPECT_EQ(nStarted, 0u);
    EXPECT_EQ(m_sender.PayloadBytesWritten(), 0u);
}

TEST_F(SenderTest, ACancelEndsAWriteThatAStalledFarEndHolds) {
    Connect();
    // The far end is open and never read: the terminal fills, then the bridge, then the
    // handle, and a write waits.
    const CUartSilentEnd farEnd(m_farEnd);
    ASSERT_TRUE(farEnd.Valid());
    const std::vector<DataReport> reports = ReportsOf(StreamOf(31 * 20'000));
    const std::unique_ptr<CTxSender> pSender = CancellingSender();
    CTxSender& sender = *pSender;
    std::size_t nStarted = 0;
    EXPECT_EQ(sender.Send(m_connection.TxHandle(), reports, GoOn(nStarted)),
              CTxSender::Result::Stopped);
    EXPECT_GT(nStarted, 0u);
    EXPECT_LT(nStarted, reports.size());
    // Only whole reports count: the one that the cancel ended in its wait, if it did, not.
    const std::uint64_t nWritten = sender.PayloadBytesWritten();
    EXPECT_TRUE(nWritten == 31 * nStarted || nWritten == 31 * (nStarted - 1))
        << nWritten << " bytes of " << nStarted << " reports started";
}

TEST_F(SenderTest, AnUnpluggedBridgeEndsTheText) {
    Connect();
    m_bridges.Detach(0);
    std::size_t nStarted = 0;
    EXPECT_EQ(m_sender.Send(m_connection.TxHandle(), ReportsOf(StreamOf(31 * 4)), GoOn(nStarted)),
              CTxSender::Result::Gone);
    EXPECT_EQ(nStarted, 1u);
    EXPECT_EQ(m_sender.PayloadBytesWritten(), 0u);
}

// A stream: every report in one hand-over to the writer, in order on the wire.
TEST_F(SenderTest, AStreamReachesTheWireInOrder) {
    Connect();
    CUartEnd farEnd(m_farEnd);
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 200 + 3);
    for (std::size_t nFrom = 0; nFrom < bytes.size(); nFrom += 31 * 50) {
        const std::size_t nTo = std::min(bytes.size(), nFrom + 31 * 50);
        EXPECT_EQ(m_sender.SendAll(m_connection.TxHandle(),
                                   ReportsOf({bytes.begin() + static_cast<long>(nFrom),
                                              bytes.begin() + static_cast<long>(nTo)})),
                  CTxSender::Result::Sent);
    }
    EXPECT_EQ(ReceivedAtFarEnd(farEnd, bytes.size()), bytes);
    EXPECT_EQ(m_sender.PayloadBytesWritten(), bytes.size());
    EXPECT_FALSE(m_sender.IsBusy());
}

// A cancelled stream ends, and the next one goes out whole: the writer is made again.
TEST_F(SenderTest, ACancelEndsAStreamAndTheNextOneGoesOut) {
    Connect();
    std::optional<CUartSilentEnd> silent(std::in_place, m_farEnd);
    ASSERT_TRUE(silent->Valid());
    const std::vector<DataReport> reports = ReportsOf(StreamOf(31 * 20'000));
    const std::unique_ptr<CTxSender> pSender = CancellingSender();
    CTxSender& sender = *pSender;
    EXPECT_EQ(sender.SendAll(m_connection.TxHandle(), reports), CTxSender::Result::Stopped);

    // A new connection and a far end that reads: the stalled bytes are not the question.
    silent.reset();
    m_connection.Close();
    m_bridges.Detach(0);
    Connect();
    CUartEnd farEnd(m_farEnd);
    const std::vector<std::uint8_t> bytes = StreamOf(100);
    EXPECT_EQ(sender.SendAll(m_connection.TxHandle(), ReportsOf(bytes)), CTxSender::Result::Sent);
    EXPECT_EQ(ReceivedAtFarEnd(farEnd, bytes.size()), bytes);
}

TEST_F(SenderTest, AnUnpluggedBridgeEndsTheStream) {
    Connect();
    m_bridges.Detach(0);
    EXPECT_EQ(m_sender.SendAll(m_connection.TxHandle(), ReportsOf(StreamOf(31 * 4))),
              CTxSender::Result::Gone);
}

} // namespace
