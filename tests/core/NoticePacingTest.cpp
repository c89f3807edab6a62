#include "transfer/NoticePacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = CNoticePacing::Clock;

// What the reader does at a moment, and what it is to find.
struct Step {
    std::chrono::milliseconds at; // from the start
    bool bOwe;                    // a report was queued for a waiting owner
    bool bForce;
    bool bTell;   // whether the owner is told now
    int nLimitMs; // then how long the reader may wait for reports
};

struct NoticeCase {
    const char* name;
    std::chrono::milliseconds interval;
    std::vector<Step> steps;
};

void PrintTo(const NoticeCase& notice, std::ostream* os) {
    *os << notice.name;
}

class NoticePacingTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(NoticePacingTest, TellsAtMostOnceAnInterval) {
    const Clock::time_point start = Clock::now();
    CNoticePacing pacing(GetParam().interval);
    int i = 0;
    for (const Step& step : GetParam().steps) {
        if (step.bOwe) {
            pacing.Owe();
        }
        EXPECT_EQ(pacing.TellNow(start + step.at, step.bForce), step.bTell) << "step " << i;
        EXPECT_EQ(pacing.WaitLimitMs(start + step.at), step.nLimitMs) << "step " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, NoticePacingTest,
    testing::Values(
        // Without an interval every owed notice is told at once; nothing owed, nothing told.
        NoticeCase{"NoInterval",
                   0ms,
                   {{0ms, true, false, true, -1},
                    {1ms, true, false, true, -1},
                    {2ms, false, false, false, -1}}},
        // The first notice at once; then the owner waits an interval, less the slack of a
        // wake-up, and the reader may wait for reports until then.
        NoticeCase{"SteadyStream",
                   80ms,
                   {{0ms, true, false, true, -1},
                    {30ms, true, false, false, 50},
                    {60ms, false, false, false, 20},
                    {79ms, false, false, true, -1},
                    {110ms, true, false, false, 49}}},
        // A notice due while nothing came: a wait ends at its time.
        NoticeCase{"DueWithoutReports",
                   80ms,
                   {{0ms, true, false, true, -1},
                    {10ms, true, false, false, 70},
                    {85ms, false, false, true, -1}}},
        // After a quiet spell the first report is told at once.
        NoticeCase{"QuietSpell", 80ms, {{0ms, true, false, true, -1}, {5s, true, false, true, -1}}},
        // A queue about to fill tells what is owed whatever the time, and only that.
        NoticeCase{"Forced",
                   80ms,
                   {{0ms, true, false, true, -1},
                    {5ms, true, true, true, -1},
                    {6ms, false, true, false, -1}}}),
    [](const testing::TestParamInfo<NoticeCase>& notice) { return notice.param.name; });

} // namespace
