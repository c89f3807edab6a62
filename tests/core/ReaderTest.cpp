// The reader of a connection, reading report by report or in batches with a pause between,
// and telling its owner at once or once an interval: every report in order, a stop that
// ends a blocked read or a pause, and the notice of a bridge that is gone.
#include "tests/core/CoreTestSupport.h"
#include "tests/support/UartEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;

struct Reading {
    const char* name;
    milliseconds pause;
    milliseconds noticeInterval;
};

void PrintTo(const Reading& reading, std::ostream* os) {
    *os << reading.name;
}

class ReaderTest : public CUartConnectionTest, public testing::WithParamInterface<Reading> {
protected:
    void StartReading(std::vector<std::string> extra = {}) {
        Connect(std::move(extra));
        ASSERT_TRUE(m_reader.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    }

    CRxReader m_reader{1024, GetParam().pause, GetParam().noticeInterval};
};

TEST_P(ReaderTest, EveryByteArrivesInOrder) {
    StartReading();
    CUartEnd farEnd(m_farEnd);
    ASSERT_TRUE(farEnd.Valid());
    // Far more than the node's 63 reports at once: the bridge sends them at its rate, and
    // the reader keeps up whatever its owner does.
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 300);
    farEnd.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(m_reader, bytes.size()), bytes);
    if (GetParam().pause.count() > 0) {
        // Read at a real bridge's rate, the handle never came near full.
        EXPECT_EQ(m_reader.Overruns(), 0u);
    }
}

TEST_P(ReaderTest, StopEndsABlockedReadAndKeepsWhatWasRead) {
    StartReading();
    CUartEnd farEnd(m_farEnd);
    const std::vector<std::uint8_t> bytes = StreamOf(10);
    farEnd.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(m_reader, bytes.size()), bytes);
    farEnd.Write(StreamOf(5));
    // The reader is in a read, or has read the five bytes; either way Stop ends it.
    m_reader.Stop();
    EXPECT_FALSE(m_reader.IsRunning());
    std::vector<DataReport> taken;
    m_reader.TakeAll(taken);
    EXPECT_LE(taken.size(), 1u);
    EXPECT_EQ(m_owner.GoneNotices(), 0);
}

TEST_P(ReaderTest, AnUnpluggedBridgeIsGone) {
    StartReading();
    m_bridges.Detach(0);
    EXPECT_TRUE(m_owner.WaitForGone());
    m_reader.Stop();
    EXPECT_EQ(m_owner.GoneNotices(), 1);
}

TEST_P(ReaderTest, AFullQueueHoldsTheReaderUntilTaken) {
    // A queue of 4 reports: the reader waits for room rather than dropping any, and a Stop
    // ends that wait too. A batch never outgrows the queue, and a notice still owed goes
    // out before the reader waits for room, so the owner is never left waiting for news.
    CRxReader small(4, GetParam().pause, GetParam().noticeInterval);
    Connect({"--flood"});
    ASSERT_TRUE(small.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    CUartEnd farEnd(m_farEnd);
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 40);
    farEnd.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(small, bytes.size()), bytes);
    farEnd.Write(StreamOf(31 * 10));
    small.Stop();
    EXPECT_FALSE(small.IsRunning());
}

TEST_P(ReaderTest, NoticesComeNoMoreOftenThanTheirInterval) {
    StartReading();
    CUartEnd farEnd(m_farEnd);
    // About a second of a full-speed bridge's reports at 115200 baud.
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 360);
    const auto start = std::chrono::steady_clock::now();
    farEnd.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(m_reader, bytes.size()), bytes);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (GetParam().noticeInterval.count() > 0) {
        // One at the start, then one an interval at most.
        EXPECT_LE(m_owner.QueuedNotices(), 1 + elapsed / GetParam().noticeInterval);
    }
    EXPECT_GT(m_owner.QueuedNotices(), 0);
}

using ReaderNoticeTest = CUartConnectionTest;

// With notices an interval apart, a queue that fills past half tells its owner before the
// interval is over: the owner takes the reports before the reader must wait for room.
TEST_F(ReaderNoticeTest, AQueueFillingPastHalfTellsItsOwnerBeforeTheInterval) {
    constexpr std::size_t kQueueReports = 64;
    constexpr auto kInterval = std::chrono::seconds(2);
    CRxReader reader(kQueueReports, milliseconds(20), kInterval);
    Connect({"--flood"});
    ASSERT_TRUE(reader.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    CUartEnd farEnd(m_farEnd);
    // The first report is told at once; the next notice is owed an interval later.
    const std::vector<std::uint8_t> first = StreamOf(31);
    farEnd.Write(first);
    ASSERT_EQ(m_owner.ReadPayloads(reader, first.size()), first);
    // Three quarters of the queue, once the owner waits to be told again.
    const std::vector<std::uint8_t> more = StreamOf(31 * kQueueReports * 3 / 4);
    std::thread writer([&] {
        std::this_thread::sleep_for(milliseconds(300));
        farEnd.Write(more);
    });
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> taken =
        m_owner.ReadPayloads(reader, 31 * (kQueueReports / 2 + 1), std::chrono::seconds(5));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Reports that came after the owner took the queue are told at the interval.
    const std::vector<std::uint8_t> rest =
        m_owner.ReadPayloads(reader, more.size() - taken.size(), std::chrono::seconds(5));
    taken.insert(taken.end(), rest.begin(), rest.end());
    writer.join();
    EXPECT_EQ(taken, more);
    EXPECT_LT(elapsed, kInterval / 2) << "the owner was told only when the interval was over";
    reader.Stop();
}

// A reader held back while the bridge goes on sending at its rate: its queue full, it
// waits for room, the handle fills behind it and drops what comes. Once the owner takes,
// the reader finds the handle full, once, and the next Start begins with none.
using ReaderOverrunTest = CUartConnectionTest;

TEST_F(ReaderOverrunTest, AHandleFoundFullIsAnOverrunOfTheConnection) {
    constexpr std::size_t kQueueReports = 4;
    constexpr std::size_t kReports = 150;
    CRxReader reader(kQueueReports, milliseconds(20));
    Connect();
    ASSERT_TRUE(reader.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    CUartEnd farEnd(m_farEnd);
    ASSERT_TRUE(farEnd.Valid());
    const std::vector<std::uint8_t> bytes = StreamOf(31 * kReports);
    farEnd.Write(bytes);
    // The owner takes nothing until the bridge, sending a report a millisecond, has had to
    // drop one for the full handle: however slowly the machine lets it send.
    ASSERT_NE(m_bridges.Bridge(0).WaitForLine("dropped "), "");
    EXPECT_EQ(reader.Overruns(), 0u) << "a reader that waits for room has found nothing yet";
    const std::vector<std::uint8_t> taken =
        m_owner.ReadPayloads(reader, bytes.size(), std::chrono::seconds(1));
    // The queue and the handle hold 67 reports; the rest was lost.
    EXPECT_LT(taken.size(), bytes.size());
    EXPECT_EQ(reader.Overruns(), 1u);
    reader.Stop();
    ASSERT_TRUE(reader.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    EXPECT_EQ(reader.Overruns(), 0u);
    reader.Stop();
}

INSTANTIATE_TEST_SUITE_P(Readings, ReaderTest,
                         testing::Values(Reading{"EachReport", milliseconds(0), milliseconds(0)},
                                         Reading{"Batches", milliseconds(20), milliseconds(0)},
                                         Reading{"SpacedNotices", milliseconds(20),
                                                 milliseconds(80)}),
                         [](const testing::TestParamInfo<Reading>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

} // namespace
