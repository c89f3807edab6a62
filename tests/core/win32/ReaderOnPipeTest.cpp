// The reader of a connection on a named pipe in message mode, as a virtual bridge's handle
// is on Windows, opened for overlapped I/O or not: every report in order, a Stop that ends
// a blocked read, and the notice of a bridge that is gone.
#include "tests/platform/win32/MessagePipe.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/ReportOf.h"
#include "transfer/RxReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The reader's owner: counts its notices and takes what it queued. A mutex and a condition
// variable, not an atomic wait, which hangs with mingw's GCC 12.
class COwner {
public:
    CRxReader::Notices Notices() {
        return {[this] { Count(m_nQueued); }, [this] { Count(m_nGone); }};
    }

    // Takes reports until n have come, or nothing more came for five seconds.
    std::vector<DataReport> Take(CRxReader& reader, std::size_t n) {
        std::vector<DataReport> all;
        while (all.size() < n) {
            const int nQueuedBefore = Queued();
            std::vector<DataReport> taken;
            reader.TakeAll(taken);
            all.insert(all.end(), taken.begin(), taken.end());
            if (taken.empty() && reader.RequestNotice() &&
                !WaitFor([&] { return m_nQueued != nQueuedBefore; })) {
                break;
            }
        }
        return all;
    }

    bool WaitForGone() {
        return WaitFor([this] { return m_nGone > 0; });
    }
    int Gone() {
        const std::lock_guard lock(m_mutex);
        return m_nGone;
    }

private:
    void Count(int& nCount) {
        {
            const std::lock_guard lock(m_mutex);
            ++nCount;
        }
        m_changed.notify_all();
    }
    int Queued() {
        const std::lock_guard lock(m_mutex);
        return m_nQueued;
    }
    template <class Pred> bool WaitFor(Pred pred) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, pred);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nQueued = 0;
    int m_nGone = 0;
};

struct Reading {
    const char* name;
    HandleMode mode;
    milliseconds pause;
    milliseconds noticeInterval;
};

void PrintTo(const Reading& reading, std::ostream* os) {
    *os << reading.name;
}

class ReaderOnPipeTest : public testing::TestWithParam<Reading> {
protected:
    void SetUp() override { ASSERT_TRUE(m_reader.Start(m_pipe.Handle(), m_owner.Notices())); }
    void Send(std::uint8_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(m_pipe.Send(AsMessage(
                ReportOf(ByteSequence(kMaxPayload, static_cast<std::uint8_t>(first + i))))));
        }
    }
    static void ExpectReports(const std::vector<DataReport>& taken, std::uint8_t first,
                              std::size_t count) {
        ASSERT_EQ(taken.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(taken[i],
                      ReportOf(ByteSequence(kMaxPayload, static_cast<std::uint8_t>(first + i))))
                << "report " << i;
        }
    }

    CMessagePipe m_pipe{GetParam().mode};
    COwner m_owner;
    CRxReader m_reader{1024, GetParam().pause, GetParam().noticeInterval};
};

TEST_P(ReaderOnPipeTest, EveryReportArrivesInOrder) {
    // More than a real bridge's 63 at once.
    Send(0, 200);
    ExpectReports(m_owner.Take(m_reader, 200), 0, 200);
}

TEST_P(ReaderOnPipeTest, StopEndsABlockedReadAndKeepsWhatWasRead) {
    Send(10, 3);
    ExpectReports(m_owner.Take(m_reader, 3), 10, 3);
    // The reader is blocked in a read now: Stop wakes it, and it leaves by itself.
    m_reader.Stop();
    EXPECT_FALSE(m_reader.IsRunning());
    EXPECT_EQ(m_owner.Gone(), 0);
    // The handle still works for the next reader, and nothing was taken from it.
    Send(20, 2);
    ASSERT_TRUE(m_reader.Start(m_pipe.Handle(), m_owner.Notices()));
    ExpectReports(m_owner.Take(m_reader, 2), 20, 2);
}

TEST_P(ReaderOnPipeTest, AnUnpluggedBridgeIsGoneAfterWhatItSent) {
    Send(0, 5);
    m_pipe.CloseBridge();
    EXPECT_TRUE(m_owner.WaitForGone());
    m_reader.Stop();
    ExpectReports(m_owner.Take(m_reader, 5), 0, 5);
    EXPECT_EQ(m_owner.Gone(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ReaderOnPipeTest,
    testing::Values(Reading{"OverlappedEachReport", HandleMode::Overlapped, 0ms, 0ms},
                    Reading{"OverlappedPaused", HandleMode::Overlapped, 5ms, 20ms},
                    Reading{"SynchronousEachReport", HandleMode::Synchronous, 0ms, 0ms},
                    Reading{"SynchronousPaused", HandleMode::Synchronous, 5ms, 20ms}),
    [](const testing::TestParamInfo<Reading>& testCase) {
        return std::string(testCase.param.name);
    });

} // namespace
