// bridge-tty.exe ends cleanly at each of the console's control events: the bridge's
// handles are closed, the client's connection ends, and the status is 0. Ctrl+Break and
// the close reach it as Windows delivers them, on a thread started in it (ConsoleEvent.h).

#include "tests/platform/LoopbackClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualBridges.h"
#include "tests/tty/win32/ConsoleEvent.h"
#include "tests/tty/win32/HeldThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr DWORD kPatienceMs = CLoopbackClient::kPatienceMs;
// How long a close's handler is watched while the tool is held: one that did not wait for
// the tool would have returned within a few milliseconds.
constexpr DWORD kHeldMs = 1000;

struct StopCase {
    const char* name;
    DWORD nEvent;
    // Windows ends the process when the handler returns from a close: it must return only
    // once the tool has wound up. Ctrl+C's and Ctrl+Break's return at once.
    bool bReturnsOnlyOnceWoundUp;
};

void PrintTo(const StopCase& stopCase, std::ostream* os) {
    *os << stopCase.name;
}

const StopCase kStops[] = {
    {"CtrlC", CTRL_C_EVENT, false},
    {"CtrlBreak", CTRL_BREAK_EVENT, false},
    {"ConsoleClosed", CTRL_CLOSE_EVENT, true},
};

// Waits until the bridge has told of every handle closed but n.
bool WaitForOpenHandles(CChildProcess& bridge, std::size_t n) {
    for (int nTry = 0; nTry < 500; ++nTry) {
        if (bridge.CountLines("open") == bridge.CountLines("close") + n) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class CConsoleStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(CConsoleStopTest, ClosesTheBridgeAndEndsTheClientsConnection) {
    const StopCase& stop = GetParam();
    CVirtualBridges bridges;
    CChildProcess& bridge = bridges.Attach({"--loopback"});
    CChildProcess tty(BinDir() + "/bridge-tty", {"--tcp", "0"},
                      {{"DORVEL_VIRTUAL_DIR", bridges.Dir()}});
    const std::string strListening = tty.WaitForLine("listening 127.0.0.1:");
    ASSERT_FALSE(strListening.empty()) << tty.Summary();
    const CUniqueHandle hTty(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                           static_cast<DWORD>(tty.Pid())));
    ASSERT_TRUE(hTty.IsValid());

    // A client served: its bytes go through the bridge's loopback and back.
    CLoopbackClient client(
        static_cast<std::uint16_t>(std::stoul(strListening.substr(strListening.rfind(':') + 1))));
    ASSERT_FALSE(tty.WaitForLine("client 127.0.0.1:").empty()) << tty.Summary();
    const CLoopbackClient::Bytes ping{'p', 'i', 'n', 'g', 0x00, 0xFF};
    ASSERT_EQ(client.Send(ping), ping.size());
    ASSERT_EQ(client.ReadExactly(ping.size()), ping) << tty.Summary();
    // bridge-tty holds two handles, one to read and one to write; one it opened at its
    // start to ask for a serial number may be told closed late.
    ASSERT_TRUE(WaitForOpenHandles(bridge, 2)) << bridge.Summary();
    const std::size_t nCloses = bridge.CountLines("close");

    // The event comes while the tool is held, so that what the handler does on its own
    // shows: it asks for the stop and leaves the end to the tool.
    CUniqueHandle hEvent;
    {
        const CHeldThreads held(static_cast<DWORD>(tty.Pid()));
        ASSERT_TRUE(held.Valid());
        hEvent = StartConsoleEvent(static_cast<DWORD>(tty.Pid()), stop.nEvent);
        ASSERT_TRUE(hEvent.IsValid()) << "error " << ::GetLastError();
        if (stop.bReturnsOnlyOnceWoundUp) {
            EXPECT_EQ(::WaitForSingleObject(hEvent.Get(), kHeldMs),
                      static_cast<DWORD>(WAIT_TIMEOUT))
                << "the close's handler returned before the tool wound up";
        } else {
            // Taken by the tool's handler (TRUE), not the system's, which ends the process.
            ASSERT_EQ(::WaitForSingleObject(hEvent.Get(), kPatienceMs), WAIT_OBJECT_0);
            DWORD nTaken = 0;
            EXPECT_TRUE(::GetExitCodeThread(hEvent.Get(), &nTaken));
            EXPECT_EQ(nTaken, 1U) << "no handler of the tool's took the event";
        }
        EXPECT_EQ(::WaitForSingleObject(hTty.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the process ended without winding up";
        EXPECT_EQ(bridge.CountLines("close"), nCloses) << bridge.Summary();
    }
    EXPECT_EQ(::WaitForSingleObject(hEvent.Get(), kPatienceMs), WAIT_OBJECT_0);

    // The client is told: its connection ends, with nothing more on it.
    EXPECT_EQ(client.ReadToEnd(), CLoopbackClient::Bytes{});
    EXPECT_TRUE(client.HasEnded());
    ASSERT_EQ(::WaitForSingleObject(hTty.Get(), kPatienceMs), WAIT_OBJECT_0) << tty.Summary();
    DWORD nExitCode = STILL_ACTIVE;
    ASSERT_TRUE(::GetExitCodeProcess(hTty.Get(), &nExitCode));
    EXPECT_EQ(nExitCode, 0U) << tty.Summary();
    // Both of its handles closed, as the bridge tells.
    EXPECT_TRUE(WaitForOpenHandles(bridge, 0)) << bridge.Summary();
    EXPECT_EQ(bridge.CountLines("close"), nCloses + 2) << bridge.Summary();
}

INSTANTIATE_TEST_SUITE_P(Events, CConsoleStopTest, testing::ValuesIn(kStops),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
