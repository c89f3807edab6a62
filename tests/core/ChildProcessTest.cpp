// The tests' child processes: a wait for a line ends as soon as the child does, and the
// failure message says how it ended and what it wrote.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

TEST(ChildProcessTest, AVariableGivenReplacesTheInheritedOne) {
    setenv("TAVRIN_CHILD_TEST", "inherited", 1);
    setenv("TAVRIN_CHILD_TEST_KEPT", "kept", 1);
    // env prints the environment as the child got it; a shell would hide a second
    // definition, but getenv in a program finds the first.
    CChildProcess child("/usr/bin/env", {}, {{"TAVRIN_CHILD_TEST", "given"}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!child.OutputEnded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> definitions;
    for (const std::string& line : child.Lines()) {
        if (line.starts_with("TAVRIN_CHILD_TEST")) {
            definitions.push_back(line);
        }
    }
    std::sort(definitions.begin(), definitions.end());
    EXPECT_EQ(definitions,
              (std::vector<std::string>{"TAVRIN_CHILD_TEST=given", "TAVRIN_CHILD_TEST_KEPT=kept"}));
    unsetenv("TAVRIN_CHILD_TEST");
    unsetenv("TAVRIN_CHILD_TEST_KEPT");
}
