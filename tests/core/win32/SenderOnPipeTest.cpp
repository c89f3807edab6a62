// The sender on a named pipe in message mode, as a virtual bridge's handle is on Windows,
// opened for overlapped I/O or not: a text's reports written whole and in order, and a
// Cancel from the owner's wait or an unplug that ends a write the far end does not take.
#include "tests/platform/win32/MessagePipe.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/ReportOf.h"
#include "transfer/TxSender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;

// The owner's thread waits here between polls; the writer wakes it when it finishes.
class CWaiter {
public:
    CTxSender::Waiting Waiting(std::function<void()> fnInWait = {}) {
        return {[this] { Wake(); },
                [this, fnInWait] {
                    Wait();
                    if (fnInWait) {
                        fnInWait();
                    }
                }};
    }

private:
    void Wake() {
        {
            const std::lock_guard lock(m_mutex);
            m_bWoken = true;
        }
        m_woken.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_woken.wait_for(lock, 10ms, [this] { return m_bWoken; });
        m_bWoken = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_bWoken = false;
};

CTxSender::SendHooks GoOn() {
    return {[] { return true; }, [](const DataReport&) {}, [](std::size_t) {}};
}

std::vector<DataReport> Reports(std::size_t count) {
    std::vector<DataReport> reports;
    for (std::size_t i = 0; i < count; ++i) {
        reports.push_back(ReportOf(ByteSequence(1 + i % 31, static_cast<std::uint8_t>(i))));
    }
    return reports;
}

class SenderOnPipeTest : public testing::TestWithParam<HandleMode> {
protected:
    void ExpectReceived(CMessagePipe& pipe, const std::vector<DataReport>& reports) {
        for (const DataReport& report : reports) {
            EXPECT_EQ(pipe.Receive(5000), AsMessage(report));
        }
    }

    CWaiter m_waiter;
};

TEST_P(SenderOnPipeTest, ATextGoesOutWholeAndInOrder) {
    CMessagePipe pipe(GetParam());
    CTxSender sender(m_waiter.Waiting());
    const std::vector<DataReport> reports = Reports(40);
    EXPECT_EQ(sender.Send(pipe.Handle(), reports, GoOn()), CTxSender::Result::Sent);
    ExpectReceived(pipe, reports);
}

TEST_P(SenderOnPipeTest, AStreamGoesOutWholeAndInOrder) {
    CMessagePipe pipe(GetParam());
    CTxSender sender(m_waiter.Waiting());
    const std::vector<DataReport> reports = Reports(40);
    EXPECT_EQ(sender.SendAll(pipe.Handle(), reports), CTxSender::Result::Sent);
    ExpectReceived(pipe, reports);
}

TEST_P(SenderOnPipeTest, ACancelFromTheWaitEndsAWriteTheFarEndDoesNotTake) {
    // The bridge reads nothing and its pipe holds little: a write soon waits for room.
    CMessagePipe pipe(GetParam(), 64);
    CTxSender* pSender = nullptr;
    int nWaits = 0;
    CTxSender sender(m_waiter.Waiting([&] {
        // Long after the pipe has filled.
        if (++nWaits == 50) {
            pSender->Cancel();
        }
    }));
    pSender = &sender;
    EXPECT_EQ(sender.Send(pipe.Handle(), Reports(200), GoOn()), CTxSender::Result::Stopped);
}

TEST_P(SenderOnPipeTest, AnUnplugEndsTheTextAsGone) {
    CMessagePipe pipe(GetParam(), 64);
    int nWaits = 0;
    CTxSender sender(m_waiter.Waiting([&] {
        if (++nWaits == 50) {
            pipe.CloseBridge();
        }
    }));
    EXPECT_EQ(sender.Send(pipe.Handle(), Reports(200), GoOn()), CTxSender::Result::Gone);
}

INSTANTIATE_TEST_SUITE_P(Handles, SenderOnPipeTest,
                         testing::Values(HandleMode::Overlapped, HandleMode::Synchronous),
                         [](const testing::TestParamInfo<HandleMode>& testCase) {
                             return std::string(testCase.param == HandleMode::Overlapped
                                                    ? "Overlapped"
                                                    : "Synchronous");
                         });

} // namespace
