// The tests' child processes: a wait for a line ends as soon as the child does, and the
// failure message says how it ended and what it wrote.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ChildProcessTest, AWaitEndsWithTheChildAndTheSummarySaysHow) {
    CChildProcess child("/bin/sh", {"-c", "echo one; exit 3"});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(child.WaitForLine("two", 0, std::chrono::seconds(60)), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30))
        << "the wait went on after the child had ended";
    EXPECT_TRUE(child.OutputEnded());
    const std::string summary = child.Summary();
    EXPECT_NE(summary.find("exited with status 3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\none\n"), std::string::npos) << summary;
}

TEST(ChildProcessTest, AProgramThatCannotStartFailsAtOnce) {
    EXPECT_THROW(CChildProcess("/nonexistent/program", {}), std::runtime_error);
}

} // namespace
