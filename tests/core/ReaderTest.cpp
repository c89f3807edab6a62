// The reader of a connection, reading report by report or in batches with a pause between:
// every report in order, a stop that ends a blocked read or a pause, and the notice of a
// bridge that is gone.
#include "tests/core/CoreTestSupport.h"
#include "tests/support/PtyEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using std::chrono::milliseconds;

class ReaderTest : public CPtyConnectionTest, public testing::WithParamInterface<milliseconds> {
protected:
    void StartReading(std::vector<std::string> extra = {}) {
        Connect(std::move(extra));
        ASSERT_TRUE(m_reader.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    }

    CRxReader m_reader{1024, GetParam()};
};

TEST_P(ReaderTest, EveryByteArrivesInOrder) {
    StartReading();
    CPtyEnd far(m_link);
    ASSERT_TRUE(far.Valid());
    // Far more than the node's 63 reports at once: the bridge sends them at its rate, and
    // the reader keeps up whatever its owner does.
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 300);
    far.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(m_reader, bytes.size()), bytes);
}

TEST_P(ReaderTest, StopEndsABlockedReadAndKeepsWhatWasRead) {
    StartReading();
    CPtyEnd far(m_link);
    const std::vector<std::uint8_t> bytes = StreamOf(10);
    far.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(m_reader, bytes.size()), bytes);
    far.Write(StreamOf(5));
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
    // ends that wait too. A batch never outgrows the queue, so its notice cannot wait
    // behind a push.
    CRxReader small(4, GetParam());
    Connect({"--flood"});
    ASSERT_TRUE(small.Start(m_connection.RxHandle(), m_owner.ReaderNotices()));
    CPtyEnd far(m_link);
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 40);
    far.Write(bytes);
    EXPECT_EQ(m_owner.ReadPayloads(small, bytes.size()), bytes);
    far.Write(StreamOf(31 * 10));
    small.Stop();
    EXPECT_FALSE(small.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Pauses, ReaderTest, testing::Values(milliseconds(0), milliseconds(20)),
                         [](const testing::TestParamInfo<milliseconds>& paramInfo) {
                             return paramInfo.param.count() == 0 ? std::string("EachReport")
                                                                 : std::string("Batches");
                         });

} // namespace
