// Unplugs on Windows: reads and writes on a handle fail as a broken pipe does, and the
// bridge's file goes. What holds on every system is in UnplugCases.cpp.

#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include <filesystem>
#include <future>

namespace {

using namespace std::chrono_literals;

using UnplugTest = CBridgeTest;

// A handle on a bridge that is gone: the pipe is broken, or no longer connected.
bool IsGone(DWORD nError) {
    // WAIT_TIMEOUT is not accepted, so a read that merely ran out of time does not pass.
    return nError == ERROR_BROKEN_PIPE || nError == ERROR_PIPE_NOT_CONNECTED ||
           nError == ERROR_NO_DATA;
}

TEST_F(UnplugTest, ReadUnderWayEndsWithABrokenPipe) {
    Attach("a");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    auto read = std::async(std::launch::async, [hHandle] { return ReadReport(hHandle, 10s); });
    // Still waiting after 200 ms: the read is under way when the bridge goes. Its own 10 s limit
    // leaves time for the detach.
    ASSERT_EQ(read.wait_for(200ms), std::future_status::timeout);
    EXPECT_EQ(Detach("a"), 0);
    const ReadResult result = read.get();
    EXPECT_TRUE(IsGone(result.nError)) << result.nError;
}

TEST_F(UnplugTest, ReadsAndWritesFailAfterwards) {
    Attach("a");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    Detach("a");
    const DWORD nWrite = WriteReport(hHandle, OutputReport("late"));
    EXPECT_TRUE(IsGone(nWrite)) << nWrite;
    const DWORD nRead = ReadReport(hHandle, 2s).nError;
    EXPECT_TRUE(IsGone(nRead)) << nRead;
    // The handle still belongs to the caller and has to be closed, even with its bridge gone.
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
}

TEST_F(UnplugTest, UnpluggedBridgeLeavesTheFolder) {
    Attach("a");
    Attach("b");
    Detach("a");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Dir()) / "a.bridge"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Dir()) / "b.bridge"));
    ASSERT_NE(OpenAt(0), nullptr);
    EXPECT_FALSE(Bridge("b").WaitForLine("open").empty());
}

} // namespace
