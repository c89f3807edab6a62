#include "platform/ReportIo.h"
#include "tests/platform/win32/MessagePipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;

// Every case runs on a handle opened for overlapped I/O and on a synchronous one: the
// maker's library may open its handles either way.
class ReportReadTest : public testing::TestWithParam<HandleMode> {
protected:
    // GoogleTest builds a new fixture for each case, so no message or signal carries over from one
    // to the next.
    CMessagePipe m_pipe{GetParam()};
    CWakeEvent m_wake;
};

std::string ModeName(const testing::TestParamInfo<HandleMode>& testCase) {
    return testCase.param == HandleMode::Overlapped ? "Overlapped" : "Synchronous";
}

TEST_P(ReportReadTest, ReadsOneReportAsTheDeviceGaveIt) {
    const DataReport sent = NumberedReport(0x40);
    ASSERT_TRUE(m_pipe.Send(AsMessage(sent)));
    DataReport report;
    report.fill(0x77);
    ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, sent);
}

TEST_P(ReportReadTest, AShortMessageLeavesNothingOfTheLastReportBehind) {
    DataReport report;
    report.fill(0x77);
    // Identifier 0, length 1 and one payload byte; the other thirty bytes of the report must come
    // out as zero.
    ASSERT_TRUE(m_pipe.Send({0, 1, 0x42}));
    ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
    DataReport expected{};
    expected[1] = 1;
    expected[2] = 0x42;
    EXPECT_EQ(report, expected);
}

TEST_P(ReportReadTest, TheWakeEventEndsABlockedReadAndNoReportIsLost) {
    auto reading = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(m_pipe.Handle(), report, m_wake);
    });
    // Without this pause the signal could come before the read had begun, and the test would not
    // show that a blocked read ends.
    ASSERT_EQ(reading.wait_for(100ms), std::future_status::timeout) << "the read blocks";
    m_wake.Signal();
    ASSERT_EQ(reading.wait_for(5s), std::future_status::ready) << "the reader leaves by itself";
    EXPECT_EQ(reading.get(), ReportReadResult::Woken);

    // The cancelled read took nothing: what comes next is read whole and in order.
    m_wake.Reset();
    ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(1))));
    // Two reports show a loss: had the cancelled read swallowed the first, the loop would meet
    // report 2 where it expects report 1.
    ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(2))));
    for (std::uint8_t first : {1, 2}) {
        DataReport report{};
        ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
        EXPECT_EQ(report, NumberedReport(first));
    }
}

TEST_P(ReportReadTest, ASignalledWakeEventComesFirst) {
    ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(5))));
    // Both a report and a signal are ready now. The signal must win, or a steady stream of reports
    // could keep a reader from noticing it.
    m_wake.Signal();
    DataReport report{};
    EXPECT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Woken);
    m_wake.Reset();
    ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, NumberedReport(5)) << "the report waited for the next read";
}

TEST_P(ReportReadTest, ATimeLimitEndsAReadWithoutTakingTheNextReport) {
    DataReport report{};
    // 0 is a poll and 30 a real wait. Neither may leave a read pending on the handle, since that
    // would take the report sent below.
    for (int nTimeoutMs : {0, 30}) {
        EXPECT_EQ(ReadReport(m_pipe.Handle(), report, m_wake, nTimeoutMs),
                  ReportReadResult::TimedOut)
            << nTimeoutMs << " ms";
    }
    ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(9))));
    ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake, 2000), ReportReadResult::Read);
    EXPECT_EQ(report, NumberedReport(9));
}

TEST_P(ReportReadTest, AnUnpluggedBridgeIsGoneAfterWhatItSent) {
    for (std::uint8_t first : {1, 2, 3}) {
        ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(first))));
    }
    // The three messages are still unread in the pipe when the server end closes, and Gone may
    // show only after the last of them.
    m_pipe.CloseBridge();
    DataReport report{};
    for (std::uint8_t first : {1, 2, 3}) {
        ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
        EXPECT_EQ(report, NumberedReport(first));
    }
    EXPECT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Gone);
    EXPECT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Gone)
        << "and stays gone";
}

TEST_P(ReportReadTest, AnUnplugEndsABlockedRead) {
    auto reading = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(m_pipe.Handle(), report, m_wake);
    });
    ASSERT_EQ(reading.wait_for(100ms), std::future_status::timeout);
    // Here the close meets a read already under way on the other thread, not one that starts
    // afterwards.
    m_pipe.CloseBridge();
    ASSERT_EQ(reading.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reading.get(), ReportReadResult::Gone);
}

TEST_P(ReportReadTest, APipeInMessageModeCarriesMessages) {
    EXPECT_TRUE(IsMessageHandle(m_pipe.Handle()));
}

INSTANTIATE_TEST_SUITE_P(Handles, ReportReadTest,
                         testing::Values(HandleMode::Overlapped, HandleMode::Synchronous),
                         ModeName);

TEST(MessageHandleTest, AByteStreamIsNoMessageHandle) {
    HANDLE hRead = nullptr;
    HANDLE hWrite = nullptr;
    // CreatePipe makes a byte-stream pipe, so this shows that being a pipe is not enough to count
    // as a message handle.
    ASSERT_TRUE(::CreatePipe(&hRead, &hWrite, nullptr, 0));
    const CUniqueHandle read(hRead);
    const CUniqueHandle write(hWrite);
    EXPECT_FALSE(IsMessageHandle(read.Get()));
}

// The reports that have come already, peeked from the pipe or read and cancelled as from a
// device: the same reports, in order, and the same word on what is left.
struct WaitingCase {
    // How the client end, the handle under test, is opened.
    HandleMode mode;
    // Passed on as the last argument of ReadWaitingReports: true peeks for messages, false reads
    // and cancels.
    bool bMessages;
};

// Gives names such as OverlappedPeeked. GoogleTest needs them to be unique within the suite and
// free of spaces and punctuation.
std::string WaitingCaseName(const testing::TestParamInfo<WaitingCase>& testCase) {
    return std::string(testCase.param.mode == HandleMode::Overlapped ? "Overlapped"
                                                                     : "Synchronous") +
           (testCase.param.bMessages ? "Peeked" : "ReadAndCancelled");
}

class WaitingReportsTest : public testing::TestWithParam<WaitingCase> {
protected:
    // Report i carries 1 + i % 31 payload bytes counting up from i, so report 2 carries 2, 3 and
    // 4. The message is 33 bytes long whatever the payload length, with zeros after the payload.
    void Send(std::uint8_t first, std::uint8_t count) {
        for (std::uint8_t i = first; i < first + count; ++i) {
            // Lengths from 1 to 31, so that a short report's tail shows.
            ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(i, 1 + i % 31))));
        }
    }
    // The caller sizes the vector beforehand: its number of elements is the room for reports.
    WaitingReports Take(std::vector<DataReport>& reports) {
        return ReadWaitingReports(m_pipe.Handle(), reports, m_wake, GetParam().bMessages);
    }

    CMessagePipe m_pipe{GetParam().mode};
    CWakeEvent m_wake;
};

TEST_P(WaitingReportsTest, TakesWhatHasComeInOrderAndSaysWhenNothingIsLeft) {
    Send(0, 5);
    std::vector<DataReport> reports(8);
    const WaitingReports waiting = Take(reports);
    ASSERT_EQ(waiting.nRead, 5u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
    for (std::uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i], NumberedReport(i, 1 + i % 31)) << "report " << int(i);
    }
}

TEST_P(WaitingReportsTest, AFullBufferLeavesTheRestForTheNextCall) {
    Send(0, 12);
    // Twelve reports with room for five need at least three calls, for example 5, 5 and 2.
    std::vector<DataReport> reports(5);
    std::size_t nTaken = 0;
    WaitingReports waiting;
    // The loop normally ends with the first result other than Read; the limit on nTaken ends it if
    // reports are handed out more than once.
    do {
        waiting = Take(reports);
        for (std::size_t i = 0; i < waiting.nRead; ++i) {
            // Each call fills the buffer from its start: after a first batch of five, entry 0
            // holds report 5.
            const auto n = static_cast<std::uint8_t>(nTaken + i);
            EXPECT_EQ(reports[i], NumberedReport(n, 1 + n % 31)) << "report " << int(n);
        }
        nTaken += waiting.nRead;
    } while (waiting.result == ReportReadResult::Read && nTaken <= 12);
    EXPECT_EQ(nTaken, 12u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
}

TEST_P(WaitingReportsTest, AnUnpluggedBridgeIsGoneAfterWhatItSent) {
    Send(0, 3);
    // Closed before anything is read, so a single call has to return the three reports together
    // with the Gone that follows them.
    m_pipe.CloseBridge();
    std::vector<DataReport> reports(8);
    const WaitingReports waiting = Take(reports);
    ASSERT_EQ(waiting.nRead, 3u);
    EXPECT_EQ(waiting.result, ReportReadResult::Gone);
    EXPECT_EQ(reports[2], NumberedReport(2, 3));
}

// Whole reports that wait are read together; a shorter message keeps its place, and the
// handle still gives one message a read afterwards.
TEST_P(WaitingReportsTest, AShortMessageAmongWholeReportsKeepsItsPlace) {
    const std::vector<std::uint8_t> shortMessage{0, 1, 0x42};
    DataReport shortReport{};
    shortReport[1] = 1;
    shortReport[2] = 0x42;
    struct Case {
        const char* name;
        std::size_t nBefore;
        std::size_t nAfter;
    };
    for (const Case& sent : {Case{"first", 0, 4}, Case{"among them", 3, 2}, Case{"last", 4, 0}}) {
        Send(0, static_cast<std::uint8_t>(sent.nBefore));
        ASSERT_TRUE(m_pipe.Send(shortMessage));
        Send(static_cast<std::uint8_t>(sent.nBefore), static_cast<std::uint8_t>(sent.nAfter));
        std::vector<DataReport> reports(8);
        std::vector<DataReport> taken;
        WaitingReports waiting;
        do {
            waiting = Take(reports);
            taken.insert(taken.end(), reports.begin(), reports.begin() + waiting.nRead);
        } while (waiting.result == ReportReadResult::Read && taken.size() <= 5);
        std::vector<DataReport> expected;
        for (std::uint8_t i = 0; i < sent.nBefore + sent.nAfter; ++i) {
            expected.push_back(NumberedReport(i, 1 + i % 31));
        }
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(sent.nBefore), shortReport);
        EXPECT_EQ(taken, expected) << "the short message " << sent.name;
        EXPECT_EQ(waiting.result, ReportReadResult::TimedOut) << sent.name;
    }
    Send(7, 2);
    std::vector<DataReport> reports(8);
    ASSERT_EQ(Take(reports).nRead, 2u);
    ASSERT_TRUE(m_pipe.Send(shortMessage));
    ASSERT_TRUE(m_pipe.Send(AsMessage(NumberedReport(9))));
    DataReport report{};
    report.fill(0x77);
    ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, shortReport) << "a read after the take gives one message";
    ASSERT_EQ(ReadReport(m_pipe.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, NumberedReport(9));
}

TEST_P(WaitingReportsTest, NothingWaitingIsNoWait) {
    std::vector<DataReport> reports(8);
    // No report and no signal will come, so a call that blocked would hang here.
    const WaitingReports waiting = Take(reports);
    EXPECT_EQ(waiting.nRead, 0u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
}

// All four pairs of handle mode and message flag, because each must give the same reports and the
// same result.
INSTANTIATE_TEST_SUITE_P(Handles, WaitingReportsTest,
                         testing::Values(WaitingCase{HandleMode::Overlapped, true},
                                         WaitingCase{HandleMode::Overlapped, false},
                                         WaitingCase{HandleMode::Synchronous, true},
                                         WaitingCase{HandleMode::Synchronous, false}),
                         WaitingCaseName);

} // namespace
