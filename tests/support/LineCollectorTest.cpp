/*
 * Checks how CLineCollector splits bytes into lines and how its waits end. A table of chunk
 * sequences drives SplitTest, and the tests after it each build a collector of their own. Waits
 * that need no second thread use a timeout of zero, so that they only look at what is there.
 */
#include "tests/support/LineCollector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct SplitCase {
    const char* name;
    std::vector<std::string> chunks; // as the reads hand them over
    bool bEnded;
    std::vector<std::string> lines;
};

// Each name becomes part of a test's name, so it must be unique and made of letters, digits or
// underscores.
const SplitCase kSplitCases[] = {
    {"NothingYet", {}, false, {}},
    {"LineFeedEndsALine", {"attached a\nready\n"}, false, {"attached a", "ready"}},
    {"PartialLineWaitsForItsLineFeed", {"attached a\nrea"}, false, {"attached a"}},
    {"LineSplitAcrossReads", {"atta", "ched ", "a\n"}, false, {"attached a"}},
    {"CarriageReturnBeforeLineFeedGoes",
     {"attached a\r\nready\r\n"},
     false,
     {"attached a", "ready"}},
    {"CarriageReturnAndLineFeedInTwoReads", {"attached a\r", "\n"}, false, {"attached a"}},
    {"CarriageReturnInsideALineStays", {"a\rb\n"}, false, {"a\rb"}},
    {"EmptyLinesStay", {"a\n\n\nb\n"}, false, {"a", "", "", "b"}},
    {"LastLineWithoutLineFeedCountsAtTheEnd", {"a\nb"}, true, {"a", "b"}},
    {"NothingAfterTheLastLineFeedAddsNoLine", {"a\n"}, true, {"a"}},
    {"EmptyOutputEnded", {}, true, {}},
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheLines) {
    CLineCollector collector;
    for (const std::string& chunk : GetParam().chunks) {
        collector.Append(chunk.data(), chunk.size());
    }
    if (GetParam().bEnded) {
        collector.End();
    }
    // Without End, a rest such as "rea" must be missing here; with it, the rest must be the last
    // line.
    EXPECT_EQ(collector.Lines(), GetParam().lines);
    EXPECT_EQ(collector.Ended(), GetParam().bEnded);
}

INSTANTIATE_TEST_SUITE_P(LineCollector, SplitTest, testing::ValuesIn(kSplitCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

void Append(CLineCollector& collector, const std::string& text) {
    collector.Append(text.data(), text.size());
}

TEST(LineCollectorTest, WaitForLineFindsTheFirstWithThePrefixFromTheGivenLine) {
    CLineCollector collector;
    Append(collector, "attached a loopback\nconfig 9600\nconfig 115200\n");
    EXPECT_EQ(collector.WaitForLine("config", 0, 0ms), "config 9600");
    EXPECT_EQ(collector.WaitForLine("config", 2, 0ms), "config 115200");
    EXPECT_EQ(collector.WaitForLine("attached", 1, 0ms), "");
}

TEST(LineCollectorTest, WaitForLineEndsAtTheEndOfOutputWithoutWaitingItsTime) {
    CLineCollector collector;
    Append(collector, "attached a\n");
    collector.End();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(collector.WaitForLine("config", 0, 60s), "");
    // The bound lies far below the 60 s timeout, so only a return caused by End can meet it, even
    // on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(LineCollectorTest, WaitForLineWakesForALineAppendedByAnotherThread) {
    CLineCollector collector;
    std::thread writer([&collector] {
        // The pause lets the main thread reach its wait first. If it comes later, it finds the
        // line at once and the test still passes.
        std::this_thread::sleep_for(50ms);
        Append(collector, "attached a\n");
    });
    EXPECT_EQ(collector.WaitForLine("attached", 0, 60s), "attached a");
    // The thread holds a reference to collector, so it must end before collector goes.
    writer.join();
}

TEST(LineCollectorTest, WaitForEndSaysWhetherTheOutputEnded) {
    CLineCollector collector;
    EXPECT_FALSE(collector.WaitForEnd(0ms));
    collector.End();
    EXPECT_TRUE(collector.WaitForEnd(0ms));
}

TEST(LineCollectorTest, CountLinesCountsExactMatchesOnly) {
    CLineCollector collector;
    // "sent twice" begins with the text and "sen" is a part of it; neither may count.
    Append(collector, "sent\nsent\nsent twice\nsen\n");
    EXPECT_EQ(collector.CountLines("sent"), 2u);
    EXPECT_EQ(collector.CountLines("absent"), 0u);
}

} // namespace
