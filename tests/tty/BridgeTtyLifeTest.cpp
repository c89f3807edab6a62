// bridge-tty's command line, its link, the stop signals, and a bridge unplugged and
// plugged in again.

#include "tests/support/ByteStream.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/StoppedProcess.h"
#include "tests/tty/BridgeTtyFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using CBridgeTtyLifeTest = CBridgeTtyTest;

std::string LinkTarget(const std::string& strPath) {
    char szTarget[256] = {};
    const ssize_t nLength = ::readlink(strPath.c_str(), szTarget, sizeof szTarget - 1);
    return nLength > 0 ? std::string(szTarget, static_cast<std::size_t>(nLength)) : std::string();
}

bool Exists(const std::string& strPath) {
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0;
}

// An unplugged bridge: "gone", the link stays; the same bridge (its serial number) plugged in
// again gets the last configuration and carries the data.
TEST_F(CBridgeTtyLifeTest, AnUnpluggedBridgeIsOpenedAgainWhenOneIsBack) {
    AttachBridge();
    StartTty();
    const std::string strPty = LinkTarget(TtyLink());
    CSerialEnd terminal(TtyLink(), B57600);
    ASSERT_TRUE(terminal.Valid());
    ASSERT_FALSE(Tty().WaitForLine("config 57600 8N1").empty()) << Tty().Summary();

    m_bridges.Detach(0);
    ASSERT_FALSE(Tty().WaitForLine("gone").empty()) << Tty().Summary();
    EXPECT_EQ(LinkTarget(TtyLink()), strPty);
    const std::size_t nFrom = Tty().Lines().size();
    const std::string strFar = AttachBridge({"--serial", "bridge0"});
    ASSERT_FALSE(Tty().WaitForLine("back", nFrom).empty()) << Tty().Summary();
    const std::vector<std::string> vLines = Tty().Lines();
    EXPECT_EQ(vLines.at(nFrom), "config 57600 8N1") << Tty().Summary();
    EXPECT_FALSE(Bridge(1).WaitForLine("config 57600 8N1").empty()) << Bridge(1).Summary();

    CSerialEnd far(strFar);
    ASSERT_TRUE(far.Valid());
    const std::vector<std::uint8_t> vBytes = StreamBytes(3, 200);
    terminal.Write(vBytes);
    EXPECT_EQ(FirstDifference(vBytes, far.Read(vBytes.size())), -1);
    far.Write(vBytes);
    EXPECT_EQ(FirstDifference(vBytes, terminal.Read(vBytes.size())), -1);
    EXPECT_EQ(LinkTarget(TtyLink()), strPty);
}

class CBridgeTtySignalTest : public CBridgeTtyTest, public testing::WithParamInterface<int> {};

// A stop signal ends it cleanly: the link goes, the bridge's handles are closed.
TEST_P(CBridgeTtySignalTest, AStopSignalRemovesTheLinkAndClosesTheBridge) {
    AttachBridge();
    StartTty();
    ASSERT_TRUE(Exists(TtyLink()));
    // The bridge tells of each handle closed as it notices: a handle that bridge-tty opened
    // and closed at its start, to ask for a serial number, may still be untold. Once only the
    // connection's two are open, the count is the start's.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Bridge(0).CountLines("open") != Bridge(0).CountLines("close") + 2 &&
           std::chrono::steady_clock::now() < settled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::size_t nCloses = Bridge(0).CountLines("close");
    ASSERT_EQ(Bridge(0).CountLines("open"), nCloses + 2) << Bridge(0).Summary();
    ::kill(Tty().Pid(), GetParam());
    const int nStatus = Tty().Stop();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << Tty().Summary();
    EXPECT_FALSE(Exists(TtyLink()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Bridge(0).CountLines("close") < nCloses + 2 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Bridge(0).CountLines("close"), nCloses + 2) << Bridge(0).Summary();
}

INSTANTIATE_TEST_SUITE_P(Signals, CBridgeTtySignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP));

// What is at the link's path decides: nothing, or a link an earlier run left, is taken;
// anything else is refused with the reason, and left as it was.
TEST_F(CBridgeTtyLifeTest, ALinkPathInUseIsRefused) {
    AttachBridge();
    const std::string strFile = m_dir.Path() + "/file";
    std::ofstream(strFile) << "keep";
    const std::string strOther = m_dir.Path() + "/other";
    ASSERT_EQ(::symlink(strFile.c_str(), strOther.c_str()), 0);
    const std::string strStale = m_dir.Path() + "/stale";
    ASSERT_EQ(::symlink("/dev/pts/999999", strStale.c_str()), 0);

    for (const std::string& strPath : {strFile, strOther, m_dir.Path()}) {
        const ToolRun run = RunBridgeTty({"--link", strPath});
        EXPECT_EQ(run.nExitStatus, 1) << strPath;
        EXPECT_NE(run.strErr.find(strPath), std::string::npos) << run.strErr;
        EXPECT_EQ(std::count(run.strErr.begin(), run.strErr.end(), '\n'), 1) << run.strErr;
        EXPECT_EQ(run.strOut, "");
    }
    EXPECT_EQ(LinkTarget(strOther), strFile);
    std::ifstream file(strFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "keep");

    CChildProcess tty(BinDir() + "/bridge-tty", {"--link", strStale});
    EXPECT_FALSE(tty.WaitForLine("ready " + strStale + " /dev/pts/").empty()) << tty.Summary();
    EXPECT_TRUE(LinkTarget(strStale).starts_with("/dev/pts/"));
}

// Without --link, the link goes in the user's runtime folder, in a folder only they can
// enter; without a runtime folder, bridge-tty asks for --link rather than pick a shared one.
TEST_F(CBridgeTtyLifeTest, TheDefaultLinkIsInTheRuntimeFolder) {
    AttachBridge();
    const std::string strRuntime = m_dir.Path() + "/runtime";
    ASSERT_EQ(::mkdir(strRuntime.c_str(), 0700), 0);
    {
        CChildProcess tty(BinDir() + "/bridge-tty", {}, {{"XDG_RUNTIME_DIR", strRuntime}});
        EXPECT_FALSE(
            tty.WaitForLine("ready " + strRuntime + "/tavrin/ttyBridge1 /dev/pts/").empty())
            << tty.Summary();
        struct stat st {};
        ASSERT_EQ(::stat((strRuntime + "/tavrin").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700U);
    }
    const ToolRun run = RunBridgeTty({}, "XDG_RUNTIME_DIR");
    EXPECT_EQ(run.nExitStatus, 1);
    EXPECT_NE(run.strErr.find("--link"), std::string::npos) << run.strErr;
}

struct BadArguments {
    std::vector<std::string> args;
    const char* pszSays;
};

class CBridgeTtyArgumentTest : public testing::TestWithParam<BadArguments> {};

// A bad argument: one line on standard error, status 2, and nothing opened.
TEST_P(CBridgeTtyArgumentTest, ABadArgumentGetsOneLineAndStatusTwo) {
    const ToolRun run = RunBridgeTty(GetParam().args);
    EXPECT_EQ(run.nExitStatus, 2);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(std::count(run.strErr.begin(), run.strErr.end(), '\n'), 1) << run.strErr;
    EXPECT_TRUE(run.strErr.starts_with("bridge-tty: ")) << run.strErr;
    EXPECT_NE(run.strErr.find(GetParam().pszSays), std::string::npos) << run.strErr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CBridgeTtyArgumentTest,
    testing::Values(BadArguments{{"--bogus"}, "unknown option --bogus"},
                    BadArguments{{"stray"}, "unexpected argument stray"},
                    BadArguments{{"--bridge", "0"}, "--bridge needs a position"},
                    BadArguments{{"--bridge", "1x"}, "--bridge needs a position"},
                    BadArguments{{"--bridge"}, "--bridge needs a position"},
                    BadArguments{{"--bridge", "A1"}, "--bridge needs a position from 1 or serial:"},
                    BadArguments{{"--bridge=serial:"}, "--bridge serial: needs a serial number"},
                    BadArguments{{"--bridge", "serial:a", "--bridge", "2"}, "--bridge given twice"},
                    BadArguments{{"--list", "--bridge", "serial:a"},
                                 "--list takes no other option"},
                    BadArguments{{"--parity", "mark"}, "--parity is none, odd or even"},
                    BadArguments{{"--baud", "-9600"}, "--baud needs a rate"},
                    BadArguments{{"--baud=0"}, "--baud needs a rate"},
                    BadArguments{{"--baud", "4294967296"}, "--baud needs a rate"},
                    BadArguments{{"--stop-bits", "1.5"}, "--stop-bits is 1 or 2"},
                    BadArguments{{"--backlog", "100"}, "--backlog needs a count of bytes"},
                    BadArguments{{"--link", ""}, "--link needs a path"},
                    BadArguments{{"--link", "a", "--link", "b"}, "--link given twice"},
                    BadArguments{{"--list", "--bridge", "2"}, "--list takes no other option"},
                    BadArguments{{"--rfc2217", "65536"}, "--rfc2217 needs [ADDR:]PORT"},
                    BadArguments{{"--rfc2217", "::1:4000"}, "--rfc2217 needs [ADDR:]PORT"},
                    BadArguments{{"--rfc2217", ":4000"}, "--rfc2217 needs [ADDR:]PORT"},
                    BadArguments{{"--tcp", "host:x"}, "--tcp needs [ADDR:]PORT"},
                    BadArguments{{"--tcp"}, "--tcp needs [ADDR:]PORT"},
                    BadArguments{{"--rfc2217", "1", "--tcp", "2"}, "--rfc2217 and --tcp"},
                    BadArguments{{"--tcp", "1", "--link", "a"}, "--link names a pseudo-terminal"},
                    BadArguments{{"--list", "--tcp", "1"}, "--list takes no other option"}));

// A port that cannot be listened on ends the run before the bridge is opened, with the
// address and the system's reason.
TEST(BridgeTtyCommandTest, APortThatCannotBeTakenIsSaid) {
    CVirtualBridges bridges;
    bridges.Attach();
    const ToolRun badAddress = RunBridgeTty({"--rfc2217", "not.an.address:4000"});
    EXPECT_EQ(badAddress.nExitStatus, 1);
    EXPECT_TRUE(badAddress.strErr.starts_with("bridge-tty: cannot listen on not.an.address:4000: "))
        << badAddress.strErr;
    EXPECT_EQ(badAddress.strOut, "");
}

TEST(BridgeTtyCommandTest, HelpVersionAndListAnswerOnStandardOutput) {
    const ToolRun help = RunBridgeTty({"--help"});
    EXPECT_EQ(help.nExitStatus, 0);
    EXPECT_TRUE(help.strOut.starts_with("Usage: bridge-tty ")) << help.strOut;
    EXPECT_NE(help.strOut.find("16 MiB"), std::string::npos) << help.strOut;
    EXPECT_EQ(help.strErr, "");

    const ToolRun version = RunBridgeTty({"--version"});
    EXPECT_EQ(version.nExitStatus, 0);
    EXPECT_EQ(version.strOut, "bridge-tty " TAVRIN_VERSION "\n");

    CVirtualBridges bridges;
    bridges.Attach();
    bridges.Attach();
    const ToolRun list = RunBridgeTty({"--list"});
    EXPECT_EQ(list.nExitStatus, 0) << list.strErr;
    EXPECT_EQ(list.strOut, "1 bridge0\n2 bridge1\n");
}

TEST_F(CBridgeTtyLifeTest, NoBridgeAtThePositionIsSaid) {
    AttachBridge();
    const ToolRun run = RunBridgeTty({"--bridge", "2", "--link", m_dir.Path() + "/tty2"});
    EXPECT_EQ(run.nExitStatus, 1);
    EXPECT_EQ(run.strErr, "bridge-tty: no bridge 2 is attached\n");
    EXPECT_FALSE(Exists(m_dir.Path() + "/tty2"));
}

// A bridge that does not answer its configuration report is not opened: bridge-tty says so
// and prints no configuration for it.
TEST_F(CBridgeTtyLifeTest, ABridgeThatDoesNotTakeItsSettingsIsNotOpened) {
    AttachBridge();
    const CStoppedProcess stopped(Bridge(0).Pid());
    const ToolRun run = RunBridgeTty({"--link", m_dir.Path() + "/tty1"});
    EXPECT_EQ(run.nExitStatus, 1);
    EXPECT_EQ(run.strErr.rfind("bridge-tty: the bridge cannot take ", 0), 0u) << run.strErr;
    EXPECT_EQ(run.strOut.find("config"), std::string::npos) << run.strOut;
    EXPECT_FALSE(Exists(m_dir.Path() + "/tty1"));
    stopped.Continue();
    // Once the bridge runs again it logs the opens, then the closes one by one.
    EXPECT_FALSE(Bridge(0).WaitForLine("close").empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Bridge(0).CountLines("close") < Bridge(0).CountLines("open") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Bridge(0).CountLines("close"), Bridge(0).CountLines("open")) << Bridge(0).Summary();
}

// A bridge plugged in again that does not take the settings is not back until it does. The
// library is one without serial numbers, so that the bridge at the position is opened and
// configured while it is stopped (with serial numbers, a stopped bridge does not even tell
// its own, and is not opened).
TEST_F(CBridgeTtyLifeTest, ABridgeBackThatDoesNotTakeItsSettingsIsNotBackUntilItDoes) {
    AttachBridge();
    StartTty({}, SixExportsTty());
    CSerialEnd terminal(TtyLink(), B57600);
    ASSERT_TRUE(terminal.Valid());
    ASSERT_FALSE(Tty().WaitForLine("config 57600 8N1").empty()) << Tty().Summary();
    m_bridges.Detach(0);
    ASSERT_FALSE(Tty().WaitForLine("gone").empty()) << Tty().Summary();
    const std::size_t nFrom = Tty().Lines().size();
    std::unique_ptr<CStoppedProcess> pStopped;
    {
        // bridge-tty held still, so it cannot reach the new bridge before that is stopped.
        const CStoppedProcess heldTty(Tty().Pid());
        AttachBridge();
        pStopped = std::make_unique<CStoppedProcess>(Bridge(1).Pid());
    }
    EXPECT_FALSE(Tty().WaitForLine("bridge-tty: the bridge cannot take 57600 8N1", nFrom).empty())
        << Tty().Summary();
    const std::vector<std::string> vLines = Tty().Lines();
    EXPECT_EQ(std::count(vLines.begin() + static_cast<std::ptrdiff_t>(nFrom), vLines.end(),
                         std::string("back")),
              0)
        << Tty().Summary();
    pStopped.reset();
    ASSERT_FALSE(Tty().WaitForLine("back", nFrom).empty()) << Tty().Summary();
    EXPECT_FALSE(Bridge(1).WaitForLine("config 57600 8N1").empty()) << Bridge(1).Summary();
}

} // namespace
