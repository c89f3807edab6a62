#include "transfer/RxQueue.h"

#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Push = CRxQueue::PushResult;

// A report that carries its number in its payload, to check order and completeness.
DataReport NumberedReport(std::uint32_t n) {
    return ReportOf({static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                     static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)});
}

std::uint32_t NumberOf(const DataReport& report) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        n |= static_cast<std::uint32_t>(report[2 + i]) << (8 * i);
    }
    return n;
}

TEST(RxQueueTest, AsksToTellTheUiThreadOnlyAfterItFoundTheQueueEmpty) {
    CRxQueue queue(16);
    std::vector<DataReport> taken;
    EXPECT_EQ(queue.Push(NumberedReport(1)), Push::QueuedNotify);
    EXPECT_EQ(queue.Push(NumberedReport(2)), Push::Queued);
    queue.TakeAll(taken);
    ASSERT_EQ(taken.size(), 2U);
    // Found reports: the UI thread looks again by itself, so no notice is asked for.
    EXPECT_EQ(queue.Push(NumberedReport(3)), Push::Queued);
    // A report arrived between the take and the request: the request is refused, so
    // that report is not left waiting for a notice nobody sends.
    EXPECT_FALSE(queue.RequestNotice());
    queue.TakeAll(taken);
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_EQ(NumberOf(taken[0]), 3U);
    EXPECT_TRUE(queue.RequestNotice());
    EXPECT_EQ(queue.Push(NumberedReport(4)), Push::QueuedNotify);
    EXPECT_EQ(queue.Push(NumberedReport(5)), Push::Queued);
}

TEST(RxQueueTest, ClosedQueueKeepsNothingUntilOpenedAfresh) {
    CRxQueue queue(16);
    std::vector<DataReport> taken;
    EXPECT_EQ(queue.Push(NumberedReport(1)), Push::QueuedNotify);
    queue.Close();
    EXPECT_EQ(queue.Push(NumberedReport(2)), Push::Closed);
    // What came in before the close is still there to be shown.
    queue.TakeAll(taken);
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_EQ(NumberOf(taken[0]), 1U);

    EXPECT_EQ(queue.Push(NumberedReport(3)), Push::Closed);
    queue.Open();
    EXPECT_EQ(queue.Push(NumberedReport(4)), Push::QueuedNotify);
    queue.TakeAll(taken);
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_EQ(NumberOf(taken[0]), 4U);
}

TEST(RxQueueTest, CloseReleasesAPushWaitingForRoom) {
    CRxQueue queue(2);
    ASSERT_EQ(queue.Push(NumberedReport(1)), Push::QueuedNotify);
    ASSERT_EQ(queue.Push(NumberedReport(2)), Push::Queued);
    std::atomic<bool> bReturned{false};
    Push result = Push::Queued;
    std::thread reader([&] {
        result = queue.Push(NumberedReport(3));
        bReturned = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(bReturned) << "a push into a full queue must wait";
    queue.Close();
    reader.join();
    EXPECT_EQ(result, Push::Closed);
}

// A reader thread pushing as fast as it can into a small queue, the UI side taking in
// batches and asking for notices as the dialog does: every report arrives once, in order.
TEST(RxQueueTest, EveryReportArrivesOnceAndInOrderThroughAFullQueue) {
    constexpr std::uint32_t kReports = 200000;
    CRxQueue queue(64);
    // A notice count under a lock rather than std::atomic::wait, which deadlocks with
    // mingw-w64's GCC 12.
    std::mutex noticeMutex;
    std::condition_variable noticed;
    int nNotices = 0;
    std::thread reader([&] {
        for (std::uint32_t n = 0; n < kReports; ++n) {
            if (queue.Push(NumberedReport(n)) == Push::QueuedNotify) {
                const std::lock_guard lock(noticeMutex);
                ++nNotices;
                noticed.notify_one();
            }
        }
    });
    std::vector<DataReport> taken;
    std::uint32_t nExpected = 0;
    int nNoticesSeen = 0;
    while (nExpected < kReports) {
        {
            std::unique_lock lock(noticeMutex);
            noticed.wait(lock, [&] { return nNotices != nNoticesSeen; });
            nNoticesSeen = nNotices;
        }
        // Take until a take finds nothing and the notice request holds.
        for (;;) {
            queue.TakeAll(taken);
            for (const DataReport& report : taken) {
                ASSERT_EQ(NumberOf(report), nExpected);
                ++nExpected;
            }
            if (taken.empty() && queue.RequestNotice()) {
                break;
            }
        }
    }
    reader.join();
    EXPECT_EQ(nExpected, kReports);
}

} // namespace
