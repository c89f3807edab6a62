// Whether a reader found its node full: runs of reports taken before the node was empty
// again, against the node's size.
#include "transfer/OverrunWatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// One take of the reader's, and the overruns counted once it is seen.
struct Take {
    std::size_t nReports;
    bool bEmptied;
    std::uint64_t nOverruns;
};

struct WatchCase {
    const char* name;
    std::size_t nBufferReports;
    std::vector<Take> takes;
};

void PrintTo(const WatchCase& watchCase, std::ostream* os) {
    *os << watchCase.name;
}

class OverrunWatchTest : public testing::TestWithParam<WatchCase> {};

TEST_P(OverrunWatchTest, CountsEachRunThatReachedTheNodesSize) {
    COverrunWatch watch(GetParam().nBufferReports);
    int i = 0;
    for (const Take& take : GetParam().takes) {
        watch.Took(take.nReports, take.bEmptied);
        EXPECT_EQ(watch.Overruns(), take.nOverruns) << "take " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OverrunWatchTest,
    testing::Values(
        // A steady stream read every 30 ms: about 30 reports a wake-up, never a full node.
        WatchCase{"ASteadyStreamNeverFillsTheNode",
                  63,
                  {{1, false, 0}, {29, true, 0}, {1, false, 0}, {33, true, 0}}},
        // One short of the node's size, then found empty: it held 62 at most.
        WatchCase{"OneShortIsNotFull", 63, {{1, false, 0}, {61, true, 0}}},
        // The blocking read's report and the 62 behind it: the node held 63, all it holds.
        WatchCase{"AWholeNodeIsAnOverrun", 63, {{1, false, 0}, {62, true, 1}}},
        // A run split over takes of a bounded batch, and a node that was never seen empty
        // in between: one overrun, however long the run goes on.
        WatchCase{"ARunOverSeveralTakesCountsOnce",
                  63,
                  {{1, false, 0}, {40, false, 0}, {40, false, 1}, {128, false, 1}, {5, true, 1}}},
        // Found empty in between, the next full node is a new overrun.
        WatchCase{
            "EachFullNodeAfterAnEmptyOneCounts", 63, {{63, true, 1}, {10, true, 1}, {64, true, 2}}},
        // A Windows HID handle with the driver's 32 buffers fills sooner.
        WatchCase{"ASmallerBufferFillsSooner", 32, {{1, false, 0}, {31, true, 1}}},
        // A run that is not over, whose end has not been seen: it counts as soon as it has
        // reached the size.
        WatchCase{"TheRunCountsBeforeItEnds", 63, {{63, false, 1}, {1, false, 1}}},
        // A node of no known size tells nothing.
        WatchCase{"AnUnknownSizeNeverCounts", 0, {{500, true, 0}}}),
    [](const testing::TestParamInfo<WatchCase>& paramInfo) {
        return std::string(paramInfo.param.name);
    });

TEST(OverrunWatchWaitTest, AWaitForAReportEndsTheRun) {
    COverrunWatch watch(63);
    watch.Took(62, false);
    watch.Waited();
    watch.Took(1, false);
    EXPECT_EQ(watch.Overruns(), 0u);
}

} // namespace
