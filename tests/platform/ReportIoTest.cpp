/*
 * Tests reading and writing reports on a bridge handle, with a socket pair in place of the device.
 * The read tests send bytes from the far end and check how ReadReport lays them out, or how it
 * ends when woken or when the far end has closed. The write tests start a report on a
 * CReportWriter and poll it until it leaves InProgress. Cancelling comes last, against a socket
 * filled beforehand so that the write can't finish.
 */
#include "platform/ReportIo.h"
#include "platform/ReportWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A connected pair of packet sockets: one end is a bridge handle, the other the bridge.
class SocketPair {
public:
    // SOCK_SEQPACKET keeps message boundaries: a receive never joins two reports, even when
    // several are waiting.
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_fds), 0); }
    ~SocketPair() {
        CloseBridge();
        close(m_fds[0]);
    }
    // The descriptor number itself travels as the pointer value of the handle; the cancel test
    // casts it back the same way.
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_fds[0])); }
    int Bridge() const { return m_fds[1]; }
    void CloseBridge() {
        if (m_fds[1] >= 0) {
            close(m_fds[1]);
            m_fds[1] = -1;
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

// Byte 0 stays 0 and byte 1 is 31, the number of bytes left in a 33-byte report. Byte i holds
// first + i, so for first = 1 bytes 2 to 32 hold 3 to 33. Reports with different numbers differ in
// each of these bytes, which makes a swapped order show.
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
    // With 0x77 everywhere beforehand, the zeros expected below can only come from the read
    // itself.
    report.fill(0x77);
    ASSERT_EQ(ReadReport(pair.Handle(), report, wake), ReportReadResult::Read);
    // The 32 bytes sent land one place further on, behind the zero identifier: input[0] = 3 is at
    // report[1], input[3] = 0xCC at report[4].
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
    // A timeout shows that the read is really blocked. This must not become an ASSERT: returning
    // before Signal would hang in the destructor of the future, which waits for the read to end.
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    wake.Signal();
    EXPECT_EQ(reading.get(), ReportReadResult::Woken);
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

// Polls for up to five seconds. After that it returns InProgress, so a stuck write fails the
// caller's comparison instead of hanging the test.
CReportWriter::Status WaitFor(CReportWriter& writer, DWORD& count) {
    CReportWriter::Status status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((status = writer.Poll(count)) == CReportWriter::Status::InProgress &&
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
        DWORD count = 0;
        ASSERT_EQ(WaitFor(writer, count), CReportWriter::Status::Done);
        EXPECT_EQ(count, 33u);
    }
    for (std::uint8_t i = 0; i < 20; ++i) {
        DataReport received{};
        ASSERT_EQ(recv(pair.Bridge(), received.data(), received.size(), 0), 33);
        EXPECT_EQ(received, NumberedReport(i));
    }
}

TEST(ReportWriterTest, AGoneBridgeFailsTheWriteWithoutASignal) {
    SocketPair pair;
    // Writing to a socket whose peer has closed raises SIGPIPE by default, which would end the
    // whole test program before the check below.
    pair.CloseBridge();
    CReportWriter writer;
    writer.Start(pair.Handle(), NumberedReport(0));
    DWORD count = 0;
    EXPECT_EQ(WaitFor(writer, count), CReportWriter::Status::Gone);
}

TEST(ReportWriterTest, CancelEndsAWriteToAFarEndThatStoppedReading) {
    SocketPair pair;
    // The far end reads nothing: fill the socket until it takes no more.
    const DataReport filler = NumberedReport(0);
    const int handleFd = static_cast<int>(reinterpret_cast<std::intptr_t>(pair.Handle()));
    // MSG_DONTWAIT makes a full socket return -1 instead of blocking, which ends the loop.
    while (send(handleFd, filler.data(), filler.size(), MSG_DONTWAIT) > 0) {
    }
    CReportWriter writer;
    writer.Start(pair.Handle(), NumberedReport(1));
    DWORD count = 0;
    EXPECT_EQ(writer.Poll(count), CReportWriter::Status::InProgress);
    writer.Cancel();
    // A single Poll, not WaitFor: the write must already count as cancelled when Cancel returns.
    EXPECT_EQ(writer.Poll(count), CReportWriter::Status::Cancelled);
    writer.Start(pair.Handle(), NumberedReport(2));
    EXPECT_EQ(WaitFor(writer, count), CReportWriter::Status::Cancelled) << "later writes too";
}

} // namespace
