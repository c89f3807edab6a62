/*
 * Checks reading and writing of 33-byte reports against a local socket pair, where the test plays
 * the bridge on one end and hands the other to the code under test as a HANDLE. Single reads, the
 * asynchronous writer and batched reads are covered, each with the far end present and gone. An
 * incoming message lacks the leading identifier byte, which the read puts in front as 0, while an
 * outgoing message carries it. Every test builds its own pair, wake event and writer, so no state
 * passes between tests.
 */
#include "platform/ReportIo.h"
#include "transfer/ReportWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A connected pair of packet sockets: one end is a bridge handle, the other the bridge.
class SocketPair {
public:
    // SOCK_SEQPACKET keeps message boundaries, so one send is one report at the far end, and it
    // still tells when the other end closes.
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_fds), 0); }
    ~SocketPair() {
        CloseBridge();
        close(m_fds[0]);
    }
    // The descriptor number itself travels in the pointer-sized HANDLE; nothing is allocated, and
    // the pair keeps ownership.
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_fds[0])); }
    int Bridge() const { return m_fds[1]; }
    // Setting the member to -1 makes a second call do nothing, so a test may close the bridge
    // early and the destructor will not close a number that has since been reused.
    void CloseBridge() {
        if (m_fds[1] >= 0) {
            close(m_fds[1]);
            m_fds[1] = -1;
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

// Byte 1 holds 31, the count of bytes after it, and the rest depend on first: for first = 1,
// report[2] is 3 and report[32] is 33. Neighbouring reports therefore differ in every one of those
// bytes, which shows a swap or a mix.
DataReport NumberedReport(std::uint8_t first) {
    DataReport report{};
    report[1] = 31;
    for (std::size_t i = 2; i < report.size(); ++i) {
        report[i] = static_cast<std::uint8_t>(first + i);
    }
    return report;
}

TEST(ReportReadTest, ReadsOneReportWithTheReportIdentifierInFront) {
    SocketPair pair;
    CWakeEvent wake;
    std::uint8_t input[32] = {3, 0xAA, 0xBB, 0xCC};
    ASSERT_EQ(send(pair.Bridge(), input, sizeof input, 0), 32);
    DataReport report;
    // A non-zero fill makes any byte that the read fails to write stand out.
    report.fill(0x77);
    ASSERT_EQ(ReadReport(pair.Handle(), report, wake), ReportReadResult::Read);
    // Everything moves up by one place: input[0] = 3 arrives at report[1], and input[31] = 0 at
    // report[32].
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(report[1], 3);
    EXPECT_EQ(report[2], 0xAA);
    EXPECT_EQ(report[4], 0xCC);
    EXPECT_EQ(report[32], 0);
}

TEST(ReportReadTest, AShortReportLeavesNothingOfTheLastOneBehind) {
    SocketPair pair;
    CWakeEvent wake;
    DataReport report;
    report.fill(0x77);
    // Two bytes fill report[1] and report[2], so 3 to 32 must be cleared by the read and not keep
    // 0x77.
    const std::uint8_t input[2] = {1, 0x42};
    ASSERT_EQ(send(pair.Bridge(), input, sizeof input, 0), 2);
    ASSERT_EQ(ReadReport(pair.Handle(), report, wake), ReportReadResult::Read);
    EXPECT_EQ(report[2], 0x42);
    EXPECT_EQ(report[3], 0);
    EXPECT_EQ(report[32], 0);
}

TEST(ReportReadTest, TheWakeEventEndsABlockedRead) {
    SocketPair pair;
    CWakeEvent wake;
    auto reading = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(pair.Handle(), report, wake);
    });
    // Still running after 50 ms means the read is blocked, so the signal below is what ends it.
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    wake.Signal();
    EXPECT_EQ(reading.get(), ReportReadResult::Woken);
    // The next read must find the data and not the earlier signal.
    wake.Reset();
    const std::uint8_t input[32] = {1, 9};
    ASSERT_EQ(send(pair.Bridge(), input, sizeof input, 0), 32);
    DataReport report{};
    EXPECT_EQ(ReadReport(pair.Handle(), report, wake), ReportReadResult::Read) << "reset clears it";
}

TEST(ReportReadTest, AnUnpluggedBridgeIsGoneNotRetried) {
    SocketPair pair;
    CWakeEvent wake;
    pair.CloseBridge();
    DataReport report{};
    EXPECT_EQ(ReadReport(pair.Handle(), report, wake), ReportReadResult::Gone);
}

// Polls until the write leaves InProgress or five seconds pass. On the deadline it returns
// InProgress, so a stuck write fails the caller's check instead of hanging the run.
CReportWriter::Status WaitFor(CReportWriter& writer) {
    CReportWriter::Status status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((status = writer.Poll()) == CReportWriter::Status::InProgress &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    return status;
}

TEST(ReportWriterTest, WritesReportsWholeAndInOrder) {
    SocketPair pair;
    CReportWriter writer;
    for (std::uint8_t i = 0; i < 20; ++i) {
        writer.Start(pair.Handle(), NumberedReport(i));
        ASSERT_EQ(WaitFor(writer), CReportWriter::Status::Done);
    }
    // Nothing was received until now, so the socket holds all 20 messages, and both their order
    // and their bounds can be checked.
    for (std::uint8_t i = 0; i < 20; ++i) {
        DataReport received{};
        ASSERT_EQ(recv(pair.Bridge(), received.data(), received.size(), 0), 33);
        EXPECT_EQ(received, NumberedReport(i));
    }
}

TEST(ReportWriterTest, AGoneBridgeFailsTheWriteWithoutASignal) {
    SocketPair pair;
    // Writing to a closed peer can raise SIGPIPE, which by default would end the whole test
    // process and not just this test.
    pair.CloseBridge();
    CReportWriter writer;
    writer.Start(pair.Handle(), NumberedReport(0));
    EXPECT_EQ(WaitFor(writer), CReportWriter::Status::Gone);
}

TEST(ReportWriterTest, CancelEndsAWriteToAFarEndThatStoppedReading) {
    SocketPair pair;
    // The far end reads nothing: fill the socket until it takes no more.
    const DataReport filler = NumberedReport(0);
    const int handleFd = static_cast<int>(reinterpret_cast<std::intptr_t>(pair.Handle()));
    // MSG_DONTWAIT makes the send fail once the socket is full, which ends the loop; a blocking
    // send would hang here.
    while (send(handleFd, filler.data(), filler.size(), MSG_DONTWAIT) > 0) {
    }
    CReportWriter writer;
    writer.Start(pair.Handle(), NumberedReport(1));
    // The full socket cannot take the report, so the write has to be pending still when it is
    // cancelled.
    EXPECT_EQ(writer.Poll(), CReportWriter::Status::InProgress);
    writer.Cancel();
    EXPECT_EQ(writer.Poll(), CReportWriter::Status::Cancelled);
    // Cancelling is lasting: a write started afterwards also ends as Cancelled.
    writer.Start(pair.Handle(), NumberedReport(2));
    EXPECT_EQ(WaitFor(writer), CReportWriter::Status::Cancelled) << "later writes too";
}

} // namespace

// The reports that have come already, from a socket in one call or from a node one read at
// a time: the same reports, in order, and the same word on what is left.
class WaitingReportsTest : public testing::TestWithParam<bool> {
protected:
    // Both cases run over the same socket pair; only this flag, handed to ReadWaitingReports,
    // differs.
    bool Socket() const { return GetParam(); }
    void Send(std::uint8_t first, std::uint8_t count) {
        // Callers keep first + count at 255 or less, the range this 8-bit counter can get through.
        for (std::uint8_t i = first; i < first + count; ++i) {
            // Lengths from 1 to 32, so that a short report's tail shows.
            const std::vector<std::uint8_t> input(1 + i % 32, static_cast<std::uint8_t>(i));
            ASSERT_EQ(send(m_pair.Bridge(), input.data(), input.size(), 0),
                      static_cast<ssize_t>(input.size()));
        }
    }
    // Rebuilds report i from its number alone: for i = 33 the length is 1 + 33 % 32 = 2, so bytes
    // 1 and 2 are 33, and byte 0 and the tail are 0.
    static void ExpectReport(const DataReport& report, std::uint8_t i) {
        DataReport expected{};
        std::fill_n(expected.begin() + 1, 1 + i % 32, i);
        EXPECT_EQ(report, expected) << "report " << int(i);
    }

    SocketPair m_pair;
    CWakeEvent m_wake;
};

TEST_P(WaitingReportsTest, TakesWhatHasComeInOrderAndSaysWhenNothingIsLeft) {
    Send(0, 5);
    std::vector<DataReport> reports(8);
    for (DataReport& report : reports) {
        report.fill(0x77);
    }
    const WaitingReports waiting = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    ASSERT_EQ(waiting.nRead, 5u);
    // Three of the eight slots stay unused, and TimedOut says that the queue ran dry.
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
    for (std::uint8_t i = 0; i < 5; ++i) {
        ExpectReport(reports[i], i);
    }
}

TEST_P(WaitingReportsTest, AFullBufferMayLeaveMoreForTheNextCall) {
    Send(0, 100);
    std::vector<DataReport> reports(70);
    const WaitingReports first = ReadWaitingReports(m_pair.Handle(), reports, m_wake, Socket());
    // How many reports one call takes is left open; only progress is required.
    ASSERT_GT(first.nRead, 0u);
    EXPECT_EQ(first.result, ReportReadResult::Read);
    std::size_t nTaken = 0;
    WaitingReports next = first;
    for (;;) {
        for (std::size_t i = 0; i < next.nRead; ++i) {
            // nTaken is the number of the batch's first report: if the first call took 70, slot 0
            // of the second must hold report 70.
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
    // Messages queued before the close can still be read, so the end may only be reported after
    // all three.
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
    EXPECT_EQ(waiting.nRead, 0u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
}

// The generator gives each case a readable suffix in place of an index.
INSTANTIATE_TEST_SUITE_P(Handles, WaitingReportsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& handle) {
                             return handle.param ? "Socket" : "Node";
                         });
