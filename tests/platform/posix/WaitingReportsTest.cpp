/*
 * Checks ReadWaitingReports, which collects reports that have already arrived into a caller's
 * buffer and says whether more may follow. Each test queues numbered messages through a
 * CReportPair, reads from its handle and rebuilds the expected reports from their numbers. Every
 * test runs twice, with the last argument true and false, and must give the same outcome.
 */
#include "platform/ReportIo.h"
#include "tests/platform/ReportPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// The reports that have come already, from a socket in one call or from a node one read at
// a time: the same reports, in order, and the same word on what is left.
class WaitingReportsTest : public testing::TestWithParam<bool> {
protected:
    bool Socket() const { return GetParam(); }
    void Send(std::uint8_t first, std::uint8_t count) {
        // The sum is an int while i has 8 bits, so callers keep first + count at 255 or less.
        for (std::uint8_t i = first; i < first + count; ++i) {
            // Lengths from 1 to 32, so that a short report's tail shows.
            const std::vector<std::uint8_t> input(1 + i % 32, static_cast<std::uint8_t>(i));
            ASSERT_TRUE(m_pair.Send(input));
        }
    }
    // Report 4 is five bytes of 4 at places 1 to 5, with byte 0 and places 6 to 32 zero.
    static void ExpectReport(const DataReport& report, std::uint8_t i) {
        DataReport expected{};
        std::fill_n(expected.begin() + 1, 1 + i % 32, i);
        EXPECT_EQ(report, expected) << "report " << int(i);
    }

    // Uses the first kind the platform offers, so the list must not be empty.
    CReportPair m_pair{ReportPairKinds().front()};
    CWakeEvent m_wake;
};

TEST_P(WaitingReportsTest, TakesWhatHasComeInOrderAndSaysWhenNothingIsLeft) {
    Send(0, 5);
    std::vector<DataReport> reports(8);
    for (DataReport& report : reports) {
        // Old content in the slots shows whether short reports clear their tails.
        report.fill(0x77);
    }
    const WaitingReports waiting = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    ASSERT_EQ(waiting.nRead, 5u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
    for (std::uint8_t i = 0; i < 5; ++i) {
        ExpectReport(reports[i], i);
    }
}

TEST_P(WaitingReportsTest, AFullBufferMayLeaveMoreForTheNextCall) {
    Send(0, 100);
    std::vector<DataReport> reports(70);
    const WaitingReports first = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    ASSERT_GT(first.nRead, 0u);
    // Read means that more may be waiting, so the caller has to call again.
    EXPECT_EQ(first.result, ReportReadResult::Read);
    std::size_t nTaken = 0;
    WaitingReports next = first;
    for (;;) {
        for (std::size_t i = 0; i < next.nRead; ++i) {
            // Slots are reused by each batch, so a report's number is its slot plus all taken
            // before.
            ExpectReport(reports[i], static_cast<std::uint8_t>(nTaken + i));
        }
        nTaken += next.nRead;
        if (next.result != ReportReadResult::Read) {
            break;
        }
        next = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    }
    EXPECT_EQ(nTaken, 100u);
    EXPECT_EQ(next.result, ReportReadResult::TimedOut);
}

TEST_P(WaitingReportsTest, AnUnpluggedBridgeIsGoneAfterWhatItSent) {
    Send(0, 3);
    // Closed with three messages still queued; they must come out before Gone is told.
    m_pair.CloseBridge();
    std::vector<DataReport> reports(8);
    const WaitingReports waiting = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    ASSERT_EQ(waiting.nRead, 3u);
    EXPECT_EQ(waiting.result, ReportReadResult::Gone);
    ExpectReport(reports[2], 2);
}

TEST_P(WaitingReportsTest, NothingWaitingIsNoWait) {
    std::vector<DataReport> reports(8);
    const WaitingReports waiting = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    // An empty queue returns at once with nothing read, though the event was never signalled.
    EXPECT_EQ(waiting.nRead, 0u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
}

INSTANTIATE_TEST_SUITE_P(Handles, WaitingReportsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& handle) {
                             return handle.param ? "Socket" : "Node";
                         });
