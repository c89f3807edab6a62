// Bytes through bridge-tty, a virtual bridge's UART at the far end and a terminal program
// at the link.

#include "tests/support/ByteStream.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/StoppedProcess.h"
#include "tests/tty/BridgeTtyFixture.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The count of the last "dropped N" line, 0 before any.
std::uint64_t LastDropCount(CChildProcess& tty) {
    std::uint64_t nDropped = 0;
    for (const std::string& strLine : tty.Lines()) {
        if (strLine.starts_with("dropped ")) {
            nDropped = std::stoull(strLine.substr(8));
        }
    }
    return nDropped;
}

using CBridgeTtyDataTest = CBridgeTtyTest;

// Both directions at once, as a terminal session has them: each far end writes while the
// other reads.
TEST_F(CBridgeTtyDataTest, BytesGoBothWaysWholeAndInOrder) {
    const std::string strFar = AttachBridge();
    StartTty();
    CSerialEnd terminal(TtyLink());
    CSerialEnd far(strFar);
    ASSERT_TRUE(terminal.Valid() && far.Valid());

    // Input reports come one a millisecond, 31 bytes each: 120,000 bytes take 4 s.
    const std::vector<std::uint8_t> vToBridge = StreamBytes(0, 300000);
    const std::vector<std::uint8_t> vToTerminal = StreamBytes(12345, 120000);
    std::vector<std::uint8_t> vAtFar;
    std::vector<std::uint8_t> vAtTerminal;
    {
        const std::jthread writeTerminal([&] { terminal.Write(vToBridge); });
        const std::jthread writeFar([&] { far.Write(vToTerminal); });
        const std::jthread readFar([&] { vAtFar = far.Read(vToBridge.size()); });
        vAtTerminal = terminal.Read(vToTerminal.size());
    }
    EXPECT_EQ(vAtFar.size(), vToBridge.size());
    EXPECT_EQ(FirstDifference(vToBridge, vAtFar), -1);
    EXPECT_EQ(vAtTerminal.size(), vToTerminal.size());
    EXPECT_EQ(FirstDifference(vToTerminal, vAtTerminal), -1);
    EXPECT_EQ(Tty().CountLines("gone"), 0U) << Tty().Summary();
}

// A terminal program that is closed and started again finds the same link, what came
// meanwhile, and a working line.
TEST_F(CBridgeTtyDataTest, TheTerminalCanCloseAndOpenAgain) {
    const std::string strFar = AttachBridge();
    StartTty();
    CSerialEnd far(strFar);
    ASSERT_TRUE(far.Valid());
    const std::vector<std::uint8_t> vFirst{'o', 'n', 'e'};
    const std::vector<std::uint8_t> vMeanwhile = StreamBytes(0, 1000);
    {
        CSerialEnd terminal(TtyLink());
        ASSERT_TRUE(terminal.Valid());
        terminal.Write(vFirst);
        EXPECT_EQ(far.Read(vFirst.size()), vFirst);
    }
    far.Write(vMeanwhile);
    for (int nRound = 0; nRound < 3; ++nRound) {
        CSerialEnd terminal(TtyLink());
        ASSERT_TRUE(terminal.Valid());
        if (nRound == 0) {
            EXPECT_EQ(FirstDifference(vMeanwhile, terminal.Read(vMeanwhile.size())), -1);
        }
        const std::vector<std::uint8_t> vBack = StreamBytes(static_cast<std::size_t>(nRound), 64);
        far.Write(vBack);
        EXPECT_EQ(FirstDifference(vBack, terminal.Read(vBack.size())), -1);
        terminal.Write(vFirst);
        EXPECT_EQ(far.Read(vFirst.size()), vFirst);
    }
    EXPECT_FALSE(Tty().OutputEnded()) << Tty().Summary();
}

// A terminal that stops reading: the bridge is still read, its bytes wait up to the
// backlog's bound, the rest are dropped and counted, and nothing else goes missing.
TEST_F(CBridgeTtyDataTest, ATerminalThatStopsReadingGetsTheBacklogAndTheDropsAreCounted) {
    const std::string strFar = AttachBridge();
    StartTty({"--backlog", "65536"});
    CSerialEnd terminal(TtyLink());
    CSerialEnd far(strFar);
    ASSERT_TRUE(terminal.Valid() && far.Valid());

    // More than the backlog and the pseudo-terminal's own buffer hold.
    const std::size_t nTotal = 250000;
    const std::vector<std::uint8_t> vStream = StreamBytes(0, nTotal);
    far.Write(vStream);
    ASSERT_FALSE(Tty().WaitForLine("dropped ", 0, std::chrono::seconds(30)).empty());
    // The count settles once every byte is through; it is told at most twice a second.
    std::uint64_t nDropped = 0;
    for (std::uint64_t nBefore = 1; nDropped != nBefore;) {
        nBefore = nDropped;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        nDropped = LastDropCount(Tty());
    }
    const std::vector<std::uint8_t> vKept = terminal.Read(nTotal, std::chrono::seconds(2));
    EXPECT_GE(vKept.size(), 65536U);
    EXPECT_EQ(vKept.size() + nDropped, nTotal);
    const std::vector<std::uint8_t> vPrefix(
        vStream.begin(), vStream.begin() + static_cast<long>(std::min(vKept.size(), nTotal)));
    EXPECT_EQ(FirstDifference(vPrefix, vKept), -1);

    // The reading went on: what comes now arrives whole.
    const std::vector<std::uint8_t> vAfter = StreamBytes(7, 500);
    far.Write(vAfter);
    EXPECT_EQ(FirstDifference(vAfter, terminal.Read(vAfter.size())), -1);
}

// The processor time of process nPid so far, all its threads', in seconds.
double ProcessCpuSeconds(int nPid) {
    std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
    const std::string strStat((std::istreambuf_iterator<char>(stat)), {});
    // After the name in parentheses: the state, then fields 4 to 13, then utime and stime.
    std::istringstream fields(strStat.substr(strStat.rfind(')') + 2));
    std::string strSkipped;
    for (int nField = 3; nField <= 13; ++nField) {
        fields >> strSkipped;
    }
    long nUserTicks = 0;
    long nSystemTicks = 0;
    fields >> nUserTicks >> nSystemTicks;
    return static_cast<double>(nUserTicks + nSystemTicks) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// bridge-tty's share of a core over the next second.
double CoreShareOverASecond(int nPid) {
    const auto start = std::chrono::steady_clock::now();
    const double dCpuBefore = ProcessCpuSeconds(nPid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double dCpu = ProcessCpuSeconds(nPid) - dCpuBefore;
    return dCpu / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bytes wait for a terminal that does not read, or for none at all, some of them past the
// backlog's bound or none: the loop sleeps meanwhile, and the bytes kept come in order once
// a terminal reads. A loop that looks for drops to tell as often as it may tell them takes
// a whole core for as long as any byte waits.
struct WaitingCase {
    const char* name;
    bool bTerminalOpen; // a terminal has the link open all the while, and does not read
    std::optional<std::size_t> nBacklogBytes; // --backlog, when given
    std::size_t nTotal; // what the far end sends: more than the pseudo-terminal holds
};

void PrintTo(const WaitingCase& waitingCase, std::ostream* pOut) {
    *pOut << waitingCase.name;
}

class CBridgeTtyWaitingTest : public CBridgeTtyTest,
                              public testing::WithParamInterface<WaitingCase> {};

TEST_P(CBridgeTtyWaitingTest, TheLoopSleepsWhileBytesWaitForTheTerminal) {
    const WaitingCase& c = GetParam();
    const std::string strFar = AttachBridge();
    std::vector<std::string> args;
    if (c.nBacklogBytes) {
        args = {"--backlog", std::to_string(*c.nBacklogBytes)};
    }
    StartTty(args);
    CSerialEnd far(strFar);
    ASSERT_TRUE(far.Valid());
    std::optional<CSerialEnd> terminal;
    if (c.bTerminalOpen) {
        terminal.emplace(TtyLink());
        ASSERT_TRUE(terminal->Valid());
    }
    const std::vector<std::uint8_t> vStream = StreamBytes(0, c.nTotal);
    far.Write(vStream);
    // The bridge hands on 31 bytes a millisecond: the terminal's buffer is full within a
    // second and the rest wait, or are dropped; the share is low all the while.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int nSecond = 0; nSecond < 2; ++nSecond) {
        EXPECT_LT(CoreShareOverASecond(Tty().Pid()), 0.1) << "second " << nSecond;
    }

    if (!terminal) {
        terminal.emplace(TtyLink());
        ASSERT_TRUE(terminal->Valid());
    }
    const std::vector<std::uint8_t> vKept = terminal->Read(c.nTotal, std::chrono::seconds(2));
    const std::uint64_t nDropped = LastDropCount(Tty());
    EXPECT_EQ(vKept.size() + nDropped, c.nTotal) << Tty().Summary();
    EXPECT_EQ(nDropped > 0, c.nBacklogBytes && *c.nBacklogBytes < c.nTotal) << Tty().Summary();
    const std::vector<std::uint8_t> vPrefix(vStream.begin(),
                                            vStream.begin() + static_cast<long>(vKept.size()));
    EXPECT_EQ(FirstDifference(vPrefix, vKept), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CBridgeTtyWaitingTest,
    testing::Values(WaitingCase{"OpenAndUnreadWithinTheBacklog", true, std::nullopt, 25600},
                    WaitingCase{"OpenAndUnreadPastTheBound", true, 4096, 40000},
                    WaitingCase{"ClosedWithinTheBacklog", false, std::nullopt, 25600}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// bridge-tty's reader found the bridge's buffer full, or not: a stream at a real bridge's
// rate, read all the while, and the same stream while bridge-tty is held stopped longer
// than the bridge's 63 reports last. The stop loses reports that no count of bridge-tty's
// sees, and the one "overrun" line says so; the bridge's log has the same loss, on the
// receive handle alone.
struct OverrunCase {
    const char* name;
    std::chrono::milliseconds stop; // how long bridge-tty is held stopped; 0: never
    std::size_t nOverruns;
};

void PrintTo(const OverrunCase& overrunCase, std::ostream* pOut) {
    *pOut << overrunCase.name;
}

class CBridgeTtyOverrunTest : public CBridgeTtyTest,
                              public testing::WithParamInterface<OverrunCase> {};

TEST_P(CBridgeTtyOverrunTest, AnOverrunLineTellsOfAFullBridge) {
    const std::string strFar = AttachBridge();
    StartTty();
    CSerialEnd terminal(TtyLink());
    CSerialEnd far(strFar);
    ASSERT_TRUE(terminal.Valid() && far.Valid());

    // About a second of a full-speed bridge's reports.
    const std::vector<std::uint8_t> vStream = StreamBytes(3, 31 * 1000);
    std::vector<std::uint8_t> vKept;
    {
        const std::jthread writeFar([&] { far.Write(vStream); });
        vKept = terminal.Read(3100);
        if (GetParam().stop.count() > 0) {
            const CStoppedProcess stopped(Tty().Pid());
            std::this_thread::sleep_for(GetParam().stop);
        }
        const std::vector<std::uint8_t> vRest =
            terminal.Read(vStream.size() - vKept.size(), std::chrono::seconds(2));
        vKept.insert(vKept.end(), vRest.begin(), vRest.end());
    }
    EXPECT_EQ(Tty().CountLines("overrun"), GetParam().nOverruns) << Tty().Summary();
    std::vector<std::string> vDropLines;
    for (const std::string& strLine : Bridge(0).Lines()) {
        if (strLine.starts_with("dropped ")) {
            vDropLines.push_back(strLine);
        }
    }
    if (GetParam().nOverruns == 0) {
        EXPECT_EQ(FirstDifference(vStream, vKept), -1);
        EXPECT_TRUE(vDropLines.empty()) << Bridge(0).Summary();
    } else {
        EXPECT_LT(vKept.size(), vStream.size());
        ASSERT_FALSE(vDropLines.empty()) << Bridge(0).Summary();
        const std::string strHandle = vDropLines.front().substr(vDropLines.front().rfind(' '));
        EXPECT_TRUE(std::ranges::all_of(vDropLines, [&](const std::string& strLine) {
            return strLine.ends_with(strHandle);
        })) << Bridge(0).Summary();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CBridgeTtyOverrunTest,
    testing::Values(OverrunCase{"ReadAllTheWhile", std::chrono::milliseconds(0), 0},
                    OverrunCase{"StoppedForAFifthOfASecond", std::chrono::milliseconds(200), 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
