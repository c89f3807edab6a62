#include "transfer/ReaderPacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = CReaderPacing::Clock;

// Wake-ups alike, nRepeat of them: how long after the one before each came, how many
// reports it took, and whether the reader may pause after it.
struct WakeUp {
    int nRepeat;
    std::chrono::microseconds after;
    std::size_t nReports;
    bool bPause;
};

struct PacingCase {
    const char* name;
    std::vector<WakeUp> wakeUps;
};

void PrintTo(const PacingCase& pacing, std::ostream* os) {
    *os << pacing.name;
}

class ReaderPacingTest : public testing::TestWithParam<PacingCase> {};

TEST_P(ReaderPacingTest, PausesOnlyForAStreamAtABridgesRate) {
    const Clock::time_point start{};
    CReaderPacing pacing(30ms, start);
    Clock::time_point now = start;
    int i = 0;
    for (const WakeUp& wakeUp : GetParam().wakeUps) {
        for (int n = 0; n < wakeUp.nRepeat; ++n) {
            now += wakeUp.after;
            EXPECT_EQ(pacing.AfterBatch(wakeUp.nReports, now), wakeUp.bPause) << "wake-up " << i;
            ++i;
        }
    }
}

// Wake-ups 30 ms after a pause, with the reports a full-speed bridge sends meanwhile.
constexpr WakeUp kAfterPauses{3, 31ms, 31, true};

// The wake-ups of pattern, times times over.
std::vector<WakeUp> Repeated(const std::vector<WakeUp>& pattern, int times) {
    std::vector<WakeUp> wakeUps;
    for (int i = 0; i < times; ++i) {
        wakeUps.insert(wakeUps.end(), pattern.begin(), pattern.end());
    }
    return wakeUps;
}

// A full-speed bridge's reports, handed on in bunches of three after each gap.
std::vector<WakeUp> BunchedBridge() {
    std::vector<WakeUp> wakeUps = {{1, 1ms, 1, false}};
    const std::vector<WakeUp> bunched = Repeated({{1, 2900us, 1, false}, {1, 100us, 2, false}}, 19);
    wakeUps.insert(wakeUps.end(), bunched.begin(), bunched.end());
    wakeUps.push_back({1, 2900us, 1, false});
    wakeUps.push_back({1, 100us, 2, true});
    wakeUps.push_back(kAfterPauses);
    return wakeUps;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReaderPacingTest,
    testing::Values(
        // A report a millisecond: the first wake-up starts the stream; after two pauses'
        // time, a pause after each wake-up.
        PacingCase{"FullSpeedBridge", {{60, 1ms, 1, false}, {1, 1ms, 1, true}, kAfterPauses}},
        // The reader woke late and found two reports a millisecond apart.
        PacingCase{"LateWakeUpsOfABridge",
                   {{21, 1ms, 1, false}, {19, 2ms, 2, false}, {1, 2ms, 2, true}, kAfterPauses}},
        // What waited before the reader started came at no rate.
        PacingCase{"BacklogAtStart",
                   {{1, 100us, 20, false}, {59, 1ms, 1, false}, {1, 1ms, 1, true}}},
        // Reports come bunched now and then, a bridge's rate all the same.
        PacingCase{"BunchedReportsOfABridge", BunchedBridge()},
        // A flood read a report at a time as fast as it comes: never a pause.
        PacingCase{"FloodOneReportAWakeUp", {{2000, 50us, 1, false}}},
        // A flood that piles up: never a pause.
        PacingCase{"FloodInBatches", {{100, 1ms, 40, false}}},
        // A stream at a bridge's rate that becomes a flood: the pauses end for good.
        PacingCase{"BridgeThenFlood",
                   {{60, 1ms, 1, false},
                    {1, 1ms, 1, true},
                    {1, 31ms, 63, false},
                    {100, 1ms, 1, false},
                    {3, 31ms, 31, false}}},
        // A quiet spell: the first report after it tells nothing, the stream starts again.
        PacingCase{"QuietThenBridge",
                   {{60, 1ms, 1, false},
                    {1, 1ms, 1, true},
                    {1, 5s, 1, false},
                    {59, 1ms, 1, false},
                    {1, 1ms, 1, true}}},
        // An echo that starts slowly after a quiet spell, then comes as a flood: no pause.
        PacingCase{
            "SlowStartThenFlood",
            {{1, 5s, 1, false}, {20, 2ms, 1, false}, {1, 1ms, 40, false}, {100, 1ms, 1, false}}},
        // Nothing read (the reader was woken): nothing counts.
        PacingCase{"EmptyWakeUps", {{100, 1ms, 0, false}}}),
    [](const testing::TestParamInfo<PacingCase>& pacing) { return pacing.param.name; });

TEST(ReaderPacingTest, NoPauseNeverPauses) {
    const Clock::time_point start{};
    CReaderPacing pacing(0ms, start);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(pacing.AfterBatch(1, start + i * 1ms));
    }
}

} // namespace
