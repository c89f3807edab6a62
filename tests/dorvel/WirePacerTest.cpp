/*
 * Checks when bytes pushed onto a simulated serial wire count as sent. Every call is given its
 * time as an argument, so the tests step through a schedule without sleeping. A byte starts at its
 * push or when the wire becomes free, whichever is later, and is done one byte time after that.
 */
#include "dorvel/WirePacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = CWirePacer::Clock;

const Clock::time_point t0 = Clock::time_point{} + 1000s;
const std::vector<std::uint8_t> kBytes{1, 2, 3, 4, 5};

TEST(WirePacerTest, WithoutByteTimeEverythingIsDoneAtOnce) {
    CWirePacer wire;
    wire.Push(kBytes.data(), kBytes.size(), t0);
    EXPECT_EQ(wire.TakeDone(t0), kBytes);
    EXPECT_EQ(wire.Waiting(), 0u);
    EXPECT_FALSE(wire.NextDone());
}

TEST(WirePacerTest, EachByteIsDoneOneByteTimeAfterTheOneBefore) {
    CWirePacer wire;
    wire.SetByteTime(10ms);
    wire.Push(kBytes.data(), kBytes.size(), t0);
    EXPECT_TRUE(wire.TakeDone(t0 + 9ms).empty());
    EXPECT_EQ(wire.NextDone(), t0 + 10ms);
    EXPECT_EQ(wire.TakeDone(t0 + 10ms), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(wire.NextDone(), t0 + 20ms);
    // A late look takes every byte whose time has passed, and the schedule stays.
    EXPECT_EQ(wire.TakeDone(t0 + 39ms), (std::vector<std::uint8_t>{2, 3}));
    EXPECT_EQ(wire.NextDone(), t0 + 40ms);
    EXPECT_EQ(wire.TakeDone(t0 + 100ms), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(wire.NextDone());
}

TEST(WirePacerTest, BytesPushedWhileTheWireIsBusyWaitForIt) {
    CWirePacer wire;
    wire.SetByteTime(10ms);
    wire.Push(kBytes.data(), 2, t0);
    // The first two bytes occupy the wire until 10 ms and 20 ms. This one, pushed at 5 ms, starts
    // at 20 ms and ends at 30 ms, so only two are done at 29 ms.
    wire.Push(kBytes.data() + 2, 1, t0 + 5ms);
    EXPECT_EQ(wire.TakeDone(t0 + 29ms).size(), 2u);
    EXPECT_EQ(wire.NextDone(), t0 + 30ms);
}

TEST(WirePacerTest, ByteRightAfterAnEmptyQueueWaitsForTheLastOneToEnd) {
    CWirePacer wire;
    wire.SetByteTime(10ms);
    wire.Push(kBytes.data(), 1, t0);
    EXPECT_EQ(wire.TakeDone(t0 + 10ms).size(), 1u);
    // The wire was free from t0 + 10ms; taken late, the next byte still starts there.
    wire.Push(kBytes.data(), 1, t0 + 5ms);
    EXPECT_EQ(wire.NextDone(), t0 + 20ms);
}

TEST(WirePacerTest, IdleWireStartsAtThePush) {
    CWirePacer wire;
    wire.SetByteTime(10ms);
    wire.Push(kBytes.data(), 1, t0);
    EXPECT_EQ(wire.TakeDone(t0 + 10ms).size(), 1u);
    wire.Push(kBytes.data(), 1, t0 + 500ms);
    // The wire has been free since 10 ms, but idle time is not credited: the byte starts at its
    // push, 500 ms, and ends at 510 ms.
    EXPECT_EQ(wire.NextDone(), t0 + 510ms);
}

} // namespace
