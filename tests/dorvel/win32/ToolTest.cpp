/*
 * Starts the virtual-bridge tool with command lines that attach no bridge and checks its exit
 * status and printed lines. Refused arguments must give status 2 and no line; --help must give
 * status 0 and the usage text.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> vArgs;
};

class RefusedCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(RefusedCommandLineTest, ExitsWithStatus2AndAttachesNothing) {
    CChildProcess tool(BinDir() + "\\virtual-bridge.exe", GetParam().vArgs);
    EXPECT_EQ(tool.Stop(), 2);
    EXPECT_EQ(tool.Lines(), std::vector<std::string>{});
}

// 65536 is one above the highest TCP port. Each case's name becomes part of its test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedCommandLineTest,
    testing::Values(CommandLineCase{"NoUart", {}},
                    CommandLineCase{"LoopbackAndTcp", {"--loopback", "--tcp", "5000"}},
                    CommandLineCase{"PortTooLarge", {"--tcp", "65536"}},
                    CommandLineCase{"PortNotANumber", {"--tcp", "x1"}},
                    CommandLineCase{"PseudoTerminalIsLinuxOnly", {"--pty"}},
                    CommandLineCase{"BadName", {"--loopback", "--serial", ".hidden"}},
                    CommandLineCase{"LoopbackTwice", {"--loopback", "--loopback"}}),
    [](const testing::TestParamInfo<CommandLineCase>& param) { return param.param.name; });

TEST(ToolTest, HelpNamesBothUarts) {
    CChildProcess tool(BinDir() + "\\virtual-bridge.exe", {"--help"});
    EXPECT_EQ(tool.Stop(), 0);
    const std::vector<std::string> vLines = tool.Lines();
    // Fatal, because the next lines index the vector. Further help lines may follow unchecked.
    ASSERT_GE(vLines.size(), 2u);
    EXPECT_EQ(vLines[0], "Usage: virtual-bridge --loopback [--serial NAME] [--pace] [--flood]");
    EXPECT_EQ(vLines[1], "       virtual-bridge --tcp PORT [--serial NAME] [--pace] [--flood]");
}

} // namespace
