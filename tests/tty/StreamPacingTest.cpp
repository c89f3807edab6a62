// When bridge-tty's reader pauses: only in a steady stream, never while a single byte, a
// short answer or the answer to the program's write could wait for the pause's end.

#include "tools/bridge-tty/StreamPacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kPause = 8ms;
// A wake-up of the reader at a time, the reports it took, and the pause it should make;
// nReports kProgramWrote is the program's write at that time instead.
constexpr int kProgramWrote = -1;
struct WakeUp {
    double dAtMs;
    int nReports;
    int nPauseMs;
};

struct PacingCase {
    const char* name;
    std::chrono::milliseconds pause;
    std::vector<WakeUp> wakeUps;
};

void PrintTo(const PacingCase& pacingCase, std::ostream* pOut) {
    *pOut << pacingCase.name;
}

// A report each poll interval from at, as a steady stream at 115200 baud sends them to a
// reader that does not pause: nCount wake-ups, the last nPaused of them pausing.
std::vector<WakeUp> Stream(double dAtMs, int nCount, int nPaused) {
    std::vector<WakeUp> wakeUps;
    for (int i = 0; i < nCount; ++i) {
        wakeUps.push_back(
            {dAtMs + i, 1, i >= nCount - nPaused ? static_cast<int>(kPause.count()) : 0});
    }
    return wakeUps;
}

std::vector<WakeUp> Join(std::vector<std::vector<WakeUp>> parts) {
    std::vector<WakeUp> all;
    for (const std::vector<WakeUp>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class CStreamPacingTest : public testing::TestWithParam<PacingCase> {};

TEST_P(CStreamPacingTest, PausesOnlyInASteadyStream) {
    CStreamPacing pacing(GetParam().pause);
    const CStreamPacing::Clock::time_point start{};
    for (const WakeUp& wakeUp : GetParam().wakeUps) {
        const auto at = start + std::chrono::duration_cast<CStreamPacing::Clock::duration>(
                                    std::chrono::duration<double, std::milli>(wakeUp.dAtMs));
        if (wakeUp.nReports == kProgramWrote) {
            pacing.ProgramWrote();
            EXPECT_FALSE(pacing.IsPausing()) << "at " << wakeUp.dAtMs << " ms";
            continue;
        }
        const std::chrono::milliseconds pause =
            pacing.AfterWakeUp(static_cast<std::size_t>(wakeUp.nReports), at);
        EXPECT_EQ(pause.count(), wakeUp.nPauseMs) << "at " << wakeUp.dAtMs << " ms";
        EXPECT_EQ(pacing.IsPausing(), wakeUp.nPauseMs > 0) << "at " << wakeUp.dAtMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wakeups, CStreamPacingTest,
    testing::Values(
        PacingCase{"SingleBytesAreReadAsTheyCome", kPause, {{0, 1, 0}, {10, 1, 0}, {25, 1, 0}}},
        // A 16-byte answer at 115200 baud: two reports, and a third a little late.
        PacingCase{"AShortAnswerIsNotHeldBack", kPause, {{0, 1, 0}, {1, 1, 0}, {2.9, 1, 0}}},
        // Five milliseconds at the poll rate, then a pause each wake-up while the pause
        // finds what came meanwhile, also late and bunched.
        PacingCase{"ASteadyStreamIsReadAPauseAtATime", kPause,
                   Join({Stream(0, 6, 1), {{13, 8, 8}, {21.5, 9, 8}, {31, 12, 8}}})},
        PacingCase{"APauseThatFindsNothingEndsTheStream", kPause,
                   Join({Stream(0, 6, 1), {{13, 0, 0}, {14, 1, 0}, {15, 1, 0}}, Stream(16, 4, 1)})},
        // The program wrote: what comes next answers it, however steady the stream was.
        PacingCase{"AWriteOfTheProgramsEndsThePauseAndTheRun", kPause,
                   Join({Stream(0, 6, 1), {{6.5, kProgramWrote, 0}}, Stream(7, 6, 1)})},
        PacingCase{"AWriteBeforeTheRunIsLongStartsItAgain", kPause,
                   Join({Stream(0, 4, 0), {{3.5, kProgramWrote, 0}}, Stream(4, 6, 1)})},
        // Reports a quiet poll apart, or more: no steady stream, however long it goes on.
        PacingCase{"ReportsWithGapsAreNoStream",
                   kPause,
                   {{0, 1, 0}, {3, 1, 0}, {6, 1, 0}, {9, 1, 0}, {12, 1, 0}, {15, 1, 0}}},
        // More than a bridge sends in the time: a flood, which a pause would let overflow
        // the node, and which is never paused again on this connection.
        PacingCase{"AFasterSourceIsNeverPausedAgain", kPause,
                   Join({Stream(0, 6, 1), {{13, 40, 0}, {14, 1, 0}}, Stream(40, 20, 0)})},
        PacingCase{"NoPauseNeverPauses", 0ms, Stream(0, 20, 0)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
