/*
 * Plays both ends of a bridge connection through CReportPair: the test sends or receives as the
 * bridge while ReadReport and CReportWriter work on the handle. The reading cases check the order
 * in which a wake event, a waiting report, a time limit and an unplug are told. The writing cases
 * start a write, poll it until it is no longer in progress, and compare what reaches the far end.
 * A last group first fills the far end, so that a write is pending when it is cancelled or the
 * bridge goes.
 */
#include "platform/ReportIo.h"
#include "platform/ReportWriter.h"
#include "tests/platform/ReportPair.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

// Reports read from and written to a bridge handle, on every kind of handle the system's
// virtual bridge gives (ReportPair.h).

namespace {

using namespace std::chrono_literals;

// A whole report of 31 payload bytes first, first + 1, ...
DataReport NumberedReport(std::uint8_t first) {
    // For first = 0x40 the payload runs from 0x40 to 0x5E.
    return ReportOf(ByteSequence(kMaxPayload, first));
}

// What the bridge sends for the report: the bytes after its identifier.
std::vector<std::uint8_t> ProperOf(const DataReport& report) {
    return {report.begin() + 1, report.end()};
}

std::vector<std::uint8_t> AllOf(const DataReport& report) {
    return {report.begin(), report.end()};
}

std::string KindName(const testing::TestParamInfo<std::string>& kind) {
    return kind.param;
}

class ReportReadTest : public testing::TestWithParam<std::string> {
protected:
    CReportPair m_pair{GetParam()};
    CWakeEvent m_wake;
};

TEST_P(ReportReadTest, ReadsOneReportWithTheReportIdentifierInFront) {
    const DataReport sent = NumberedReport(0x40);
    ASSERT_TRUE(m_pair.Send(ProperOf(sent)));
    DataReport report;
    // A filler that the sent report does not hold throughout, so bytes the read fails to set show
    // up in the comparison.
    report.fill(0x77);
    ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, sent);
}

TEST_P(ReportReadTest, AShortReportLeavesNothingOfTheLastOneBehind) {
    DataReport report;
    report.fill(0x77);
    // Two bytes follow the identifier here, far fewer than the buffer holds; the comparison with a
    // complete report shows that the 0x77 filler behind them is gone.
    ASSERT_TRUE(m_pair.Send({1, 0x42}));
    ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, ReportOf({0x42}));
}

TEST_P(ReportReadTest, TheWakeEventEndsABlockedReadAndNoReportIsLost) {
    // The read runs on its own thread because it blocks. A future from std::async waits for its
    // thread when it is destroyed, so the fixture's pair and event outlive the read even if an
    // assertion leaves the test early.
    auto reading = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(m_pair.Handle(), report, m_wake);
    });
    // A timeout after 100 ms is the wanted outcome: the read has not returned although nothing was
    // sent.
    ASSERT_EQ(reading.wait_for(100ms), std::future_status::timeout) << "the read blocks";
    m_wake.Signal();
    ASSERT_EQ(reading.wait_for(5s), std::future_status::ready) << "the reader leaves by itself";
    EXPECT_EQ(reading.get(), ReportReadResult::Woken);

    // The ended read took nothing, and a reset clears the event: what comes next is read
    // whole and in order.
    m_wake.Reset();
    // Sent after the reset, since a read with the event still signalled would return Woken instead
    // of a report.
    ASSERT_TRUE(m_pair.Send(ProperOf(NumberedReport(1))));
    ASSERT_TRUE(m_pair.Send(ProperOf(NumberedReport(2))));
    for (std::uint8_t first : {1, 2}) {
        DataReport report{};
        ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
        EXPECT_EQ(report, NumberedReport(first));
    }
}

TEST_P(ReportReadTest, ASignalledWakeEventComesFirst) {
    ASSERT_TRUE(m_pair.Send(ProperOf(NumberedReport(5))));
    // Now a report and the event are both ready before the read begins, which makes the precedence
    // between them visible.
    m_wake.Signal();
    DataReport report{};
    EXPECT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Woken);
    m_wake.Reset();
    ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, NumberedReport(5)) << "the report waited for the next read";
}

TEST_P(ReportReadTest, ATimeLimitEndsAReadWithoutTakingTheNextReport) {
    DataReport report{};
    // A limit of 0 asks without waiting and 30 waits briefly; both must end as TimedOut, not as
    // Woken or Gone.
    for (int nTimeoutMs : {0, 30}) {
        EXPECT_EQ(ReadReport(m_pair.Handle(), report, m_wake, nTimeoutMs),
                  ReportReadResult::TimedOut)
            << nTimeoutMs << " ms";
    }
    ASSERT_TRUE(m_pair.Send(ProperOf(NumberedReport(9))));
    // The limit is only an upper bound: the report is already there, and it must come whole after
    // the two reads that timed out.
    ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake, 2000), ReportReadResult::Read);
    EXPECT_EQ(report, NumberedReport(9));
}

TEST_P(ReportReadTest, AnUnpluggedBridgeIsGoneAfterWhatItSentNotRetried) {
    for (std::uint8_t first : {1, 2, 3}) {
        ASSERT_TRUE(m_pair.Send(ProperOf(NumberedReport(first))));
    }
    // Closed while three reports are still unread, so the reads below must drain them before they
    // tell of the unplug.
    m_pair.CloseBridge();
    DataReport report{};
    for (std::uint8_t first : {1, 2, 3}) {
        ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
        EXPECT_EQ(report, NumberedReport(first));
    }
    EXPECT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Gone);
    EXPECT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Gone)
        << "and stays gone";
}

TEST_P(ReportReadTest, AnUnplugEndsABlockedRead) {
    auto reading = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(m_pair.Handle(), report, m_wake);
    });
    ASSERT_EQ(reading.wait_for(100ms), std::future_status::timeout);
    // The close comes from this thread while the other one is inside ReadReport; the event is not
    // signalled, so the unplug alone has to end the read.
    m_pair.CloseBridge();
    ASSERT_EQ(reading.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reading.get(), ReportReadResult::Gone);
}

TEST_P(ReportReadTest, AVirtualBridgesHandleCarriesMessages) {
    EXPECT_TRUE(IsMessageHandle(m_pair.Handle()));
}

INSTANTIATE_TEST_SUITE_P(Handles, ReportReadTest, testing::ValuesIn(ReportPairKinds()), KindName);

// Polls about once a millisecond until the write leaves InProgress or the limit passes. The poll
// comes before the look at the clock, so at least one is made, and a result of InProgress means
// that time ran out. The count is whatever the last Poll stored.
CReportWriter::Status WaitFor(CReportWriter& writer, DWORD& count,
                              std::chrono::milliseconds limit = 5s) {
    CReportWriter::Status status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while ((status = writer.Poll(count)) == CReportWriter::Status::InProgress &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return status;
}

// Writes reports to a bridge that reads none until one of them waits for room.
CReportWriter::Status WriteUntilAWriteWaits(CReportWriter& writer, CReportPair& pair) {
    DWORD count = 0;
    CReportWriter::Status status = CReportWriter::Status::Done;
    // A write that is not done within 200 ms counts as waiting and ends the loop with InProgress,
    // still pending in the writer. Done after 200 reports means that the far end never filled;
    // Gone or Cancelled also ends the loop at once. The limit of 200 fits the 8-bit counter.
    for (std::uint8_t i = 0; i < 200 && status == CReportWriter::Status::Done; ++i) {
        writer.Start(pair.Handle(), NumberedReport(i));
        status = WaitFor(writer, count, 200ms);
    }
    return status;
}

class ReportWriterTest : public testing::TestWithParam<std::string> {};

TEST_P(ReportWriterTest, WritesReportsWholeAndInOrder) {
    CReportPair pair(GetParam());
    CReportWriter writer;
    for (std::uint8_t i = 0; i < 20; ++i) {
        writer.Start(pair.Handle(), NumberedReport(i));
        DWORD count = 0;
        // The write must be done before the next Start on the same writer. Nothing is received
        // until all twenty are written, so the far end has to hold them.
        ASSERT_EQ(WaitFor(writer, count), CReportWriter::Status::Done);
        // One identifier byte and the 32 bytes after it.
        EXPECT_EQ(count, 33u);
    }
    for (std::uint8_t i = 0; i < 20; ++i) {
        EXPECT_EQ(pair.Receive(5s), AllOf(NumberedReport(i))) << "report " << int(i);
    }
}

TEST_P(ReportWriterTest, WritesAStreamOfReportsAsOneWrite) {
    CReportPair pair(GetParam());
    CReportWriter writer;
    // The middle report has a payload of five bytes between two full ones, yet each must arrive as
    // a message of its own with its full length, not as one joined block.
    const std::vector<DataReport> reports = {NumberedReport(1), ReportOf(ByteSequence(5, 2)),
                                             NumberedReport(3)};
    writer.StartAll(pair.Handle(), reports);
    DWORD count = 0;
    ASSERT_EQ(WaitFor(writer, count), CReportWriter::Status::Done);
    for (const DataReport& report : reports) {
        EXPECT_EQ(pair.Receive(5s), AllOf(report));
    }
}

TEST_P(ReportWriterTest, AGoneBridgeFailsTheWriteWithoutASignal) {
    CReportPair pair(GetParam());
    // Closed before the write starts. On Linux, writing to a socket whose peer is gone raises
    // SIGPIPE by default, which would end the whole test process instead of giving Gone.
    pair.CloseBridge();
    CReportWriter writer;
    writer.Start(pair.Handle(), NumberedReport(0));
    DWORD count = 0;
    EXPECT_EQ(WaitFor(writer, count), CReportWriter::Status::Gone);
}

INSTANTIATE_TEST_SUITE_P(Handles, ReportWriterTest, testing::ValuesIn(ReportPairKinds()), KindName);

// A write that waits for room at a far end that holds little and reads nothing.
class WaitingWriteTest : public testing::TestWithParam<std::string> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the cases below start with a
    // write that is really pending.
    void SetUp() override {
        ASSERT_EQ(WriteUntilAWriteWaits(m_writer, m_pair), CReportWriter::Status::InProgress)
            << "the far end never filled";
    }

    // Declared before the writer, and so destroyed after it: a write may still be pending when the
    // fixture goes. The second argument asks for a far end that holds little, which keeps the
    // filling short.
    CReportPair m_pair{GetParam(), true};
    CReportWriter m_writer;
};

TEST_P(WaitingWriteTest, CancelEndsAWriteToAFarEndThatStoppedReading) {
    DWORD count = 0;
    m_writer.Cancel();
    // A single Poll without waiting: the cancelled state must be visible as soon as Cancel
    // returns. It also sticks to the writer, as the next Start shows.
    EXPECT_EQ(m_writer.Poll(count), CReportWriter::Status::Cancelled);
    m_writer.Start(m_pair.Handle(), NumberedReport(1));
    EXPECT_EQ(WaitFor(m_writer, count), CReportWriter::Status::Cancelled) << "later writes too";
}

TEST_P(WaitingWriteTest, AnUnplugEndsAWriteThatWaits) {
    DWORD count = 0;
    // No Cancel here; the pending write must notice the unplug itself and report Gone rather than
    // Cancelled.
    m_pair.CloseBridge();
    EXPECT_EQ(WaitFor(m_writer, count), CReportWriter::Status::Gone);
}

INSTANTIATE_TEST_SUITE_P(Handles, WaitingWriteTest, testing::ValuesIn(ReportPairKinds()), KindName);

} // namespace
