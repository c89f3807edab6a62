#include "transfer/ReportWriter.h"
#include "tests/platform/win32/MessagePipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

CReportWriter::Status WaitFor(CReportWriter& writer, std::chrono::milliseconds limit = 5s) {
    CReportWriter::Status status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while ((status = writer.Poll()) == CReportWriter::Status::InProgress &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return status;
}

// Writes reports to a bridge that reads none until one of them waits for room.
CReportWriter::Status WriteUntilAWriteWaits(CReportWriter& writer, CMessagePipe& pipe) {
    CReportWriter::Status status = CReportWriter::Status::Done;
    for (std::uint8_t i = 0; i < 200 && status == CReportWriter::Status::Done; ++i) {
        writer.Start(pipe.Handle(), NumberedReport(i));
        status = WaitFor(writer, 200ms);
    }
    return status;
}

std::string ModeName(const testing::TestParamInfo<HandleMode>& testCase) {
    return testCase.param == HandleMode::Overlapped ? "Overlapped" : "Synchronous";
}

// Every case runs on a handle opened for overlapped I/O and on a synchronous one.
class ReportWriterTest : public testing::TestWithParam<HandleMode> {};

TEST_P(ReportWriterTest, WritesReportsWholeAndInOrder) {
    CMessagePipe pipe(GetParam());
    CReportWriter writer;
    for (std::uint8_t i = 0; i < 10; ++i) {
        writer.Start(pipe.Handle(), NumberedReport(i));
        ASSERT_EQ(WaitFor(writer), CReportWriter::Status::Done);
    }
    for (std::uint8_t i = 0; i < 10; ++i) {
        EXPECT_EQ(pipe.Receive(5000), AsMessage(NumberedReport(i))) << "report " << int(i);
    }
}

TEST_P(ReportWriterTest, WritesAStreamOfReportsAsOneWrite) {
    CMessagePipe pipe(GetParam());
    CReportWriter writer;
    const std::vector<DataReport> reports = {NumberedReport(1), NumberedReport(2, 5),
                                             NumberedReport(3)};
    writer.StartAll(pipe.Handle(), reports);
    ASSERT_EQ(WaitFor(writer), CReportWriter::Status::Done);
    for (const DataReport& report : reports) {
        EXPECT_EQ(pipe.Receive(5000), AsMessage(report));
    }
}

TEST_P(ReportWriterTest, AnUnpluggedBridgeIsGone) {
    CMessagePipe pipe(GetParam());
    pipe.CloseBridge();
    CReportWriter writer;
    writer.Start(pipe.Handle(), NumberedReport(0));
    EXPECT_EQ(WaitFor(writer), CReportWriter::Status::Gone);
}

TEST_P(ReportWriterTest, CancelEndsAWriteToAFarEndThatStoppedReading) {
    // A pipe that holds little; the bridge reads nothing, so writes soon wait.
    CMessagePipe pipe(GetParam(), 64);
    CReportWriter writer;
    ASSERT_EQ(WriteUntilAWriteWaits(writer, pipe), CReportWriter::Status::InProgress)
        << "the pipe never filled";
    writer.Cancel();
    EXPECT_EQ(writer.Poll(), CReportWriter::Status::Cancelled);
    writer.Start(pipe.Handle(), NumberedReport(1));
    EXPECT_EQ(WaitFor(writer), CReportWriter::Status::Cancelled) << "later writes too";
}

TEST_P(ReportWriterTest, AnUnplugEndsAWriteThatWaits) {
    CMessagePipe pipe(GetParam(), 64);
    CReportWriter writer;
    ASSERT_EQ(WriteUntilAWriteWaits(writer, pipe), CReportWriter::Status::InProgress)
        << "the pipe never filled";
    pipe.CloseBridge();
    EXPECT_EQ(WaitFor(writer), CReportWriter::Status::Gone);
}

INSTANTIATE_TEST_SUITE_P(Handles, ReportWriterTest,
                         testing::Values(HandleMode::Overlapped, HandleMode::Synchronous),
                         ModeName);

} // namespace
