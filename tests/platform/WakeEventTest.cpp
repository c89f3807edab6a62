/*
 * Checks WaitForWake with zero, a short limit and -1 for no limit, and that a signal lasts until
 * Reset.
 */
#include "platform/WakeEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(WakeWaitTest, WaitsForTheSignalOrTheTime) {
    CWakeEvent wake;
    EXPECT_FALSE(WaitForWake(wake, 0));
    EXPECT_FALSE(WaitForWake(wake, 20));
    auto waiting = std::async(std::launch::async, [&] { return WaitForWake(wake, -1); });
    // Still blocked after 50 ms, so the later true has to come from Signal.
    ASSERT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    wake.Signal();
    EXPECT_TRUE(waiting.get());
    EXPECT_TRUE(WaitForWake(wake, 0)) << "it stays signalled";
    wake.Reset();
    EXPECT_FALSE(WaitForWake(wake, 0));
}

} // namespace
