// The virtual-bridge program itself, as a user runs it.

#include "tests/dorvel/DorvelApi.h"
#include "tests/dorvel/EnvironmentGuard.h"
#include "tests/dorvel/PlantedSocket.h"
#include "tests/dorvel/ReportIo.h"
#include "tests/dorvel/ToolBridge.h"
#include "tests/support/TempDir.h"

#include "bridge/UartConfigReport.h"
#include "dorvel/VirtualBridgeDir.h"
#include "platform/posix/HandleFd.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Fixture that puts each test's bridges in a temporary directory of its own. The tool run as a
// child process and the library called in this process both find the bridges through
// DORVEL_VIRTUAL_DIR, so that variable has to be set before either is used.
class ToolTest : public testing::Test {
protected:
    // Only spells the path. The fixture itself never creates the folder, which is what lets
    // BadArgumentsTest check that a refused command line has not made it.
    std::string BridgeDir() const { return m_dir.Path() + "/bridges"; }
    // The events after the attached line, in order.
    static std::vector<std::string> Events(CChildProcess& tool) {
        // The erase needs at least one line to be there, so call this only once the attached line
        // has been printed.
        std::vector<std::string> vLines = tool.Lines();
        vLines.erase(vLines.begin());
        return vLines;
    }
    // Waits until the tool has printed nCount events.
    static bool WaitForEvents(CChildProcess& tool, std::size_t nCount) {
        // Polls 500 times with 10 ms between, so it gives up after about five seconds. The
        // attached line counts as one more: for nCount 2 it waits for three lines.
        for (int i = 0; i < 500; ++i) {
            if (tool.Lines().size() >= nCount + 1) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Runs the command through the shell and gathers its standard output until fread returns 0.
    // Standard error is not captured. If popen fails the result is empty, so a caller searching
    // for some text in it fails its check rather than crashing.
    static std::string CommandOutput(const std::string& strCommand) {
        std::string strOutput;
        if (std::FILE* pPipe = ::popen(strCommand.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            while (const std::size_t nRead = std::fread(buffer.data(), 1, buffer.size(), pPipe)) {
                strOutput.append(buffer.data(), nRead);
            }
            ::pclose(pPipe);
        }
        return strOutput;
    }

    const BridgeEntryPoints& m_api = Dorvel();
    CTempDir m_dir;
    // Its initializer reads m_dir, so it must stay declared after it: members are built in the
    // order of declaration.
    CEnvironmentGuard m_env{"DORVEL_VIRTUAL_DIR", m_dir.Path() + "/bridges"};
};

TEST_F(ToolTest, AttachedLineNamesTheBridgeAndItsPty) {
    const auto pTool = StartToolBridge({"--pty", "--serial", "bench-1"});
    const std::string strLine = pTool->Lines().front();
    ASSERT_TRUE(strLine.starts_with("attached bench-1 /dev/pts/")) << strLine;
    // Drops the 17 characters up to the path, so "attached bench-1 /dev/pts/4" gives "/dev/pts/4".
    // The assertion above has to come first, as it proves the prefix is there.
    const std::string strPty = strLine.substr(std::string("attached bench-1 ").size());
    struct stat st {};
    ASSERT_EQ(::stat(strPty.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(ListBridgeSockets(BridgeDir()),
              std::vector<std::string>{BridgeSocketPath(BridgeDir(), "bench-1")});
    // lstat describes the entry itself, so a symbolic link in place of the folder would not pass
    // for its target. The mask on the next line strips the file type bits and leaves the
    // permissions.
    EXPECT_EQ(::lstat(BridgeDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ToolTest, LoopbackBridgeGetsAUniqueName) {
    const auto pFirst = StartToolBridge({"--loopback"});
    const auto pSecond = StartToolBridge({"--loopback"});
    const std::string strFirst = pFirst->Lines().front();
    const std::string strSecond = pSecond->Lines().front();
    EXPECT_TRUE(strFirst.starts_with("attached vb-") && strFirst.ends_with(" loopback"))
        << strFirst;
    EXPECT_NE(strFirst, strSecond);
    // Both bridges are reachable at the same time, so the second did not take the place of the
    // first.
    EXPECT_EQ(RefreshWalk(), 2);
}

TEST_F(ToolTest, RefreshShowsAsOneOpenAndOneClose) {
    const auto pTool = StartToolBridge({"--loopback"});
    EXPECT_EQ(RefreshWalk(), 1);
    ASSERT_TRUE(WaitForEvents(*pTool, 2));
    // The first two events have arrived by now; this pause gives a surplus one time to show, which
    // the exact comparison below would then catch.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Events(*pTool), (std::vector<std::string>{"open", "close"}));
}

TEST_F(ToolTest, ConfigLineAndTheSettingsSttyShows) {
    const auto pTool = StartToolBridge({"--pty", "--serial", "cfg"});
    const std::string strPty = pTool->Lines().front().substr(std::string("attached cfg ").size());
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    ASSERT_NE(hHandle, nullptr);
    // 57600 baud, two stop bits and odd parity, which the tool has to print as "57600 8O2".
    const UartConfigReport report = MakeUartConfigReport({57600, 2, EParity::Odd});
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, report.data(), 9), 1);
    // The tool handles the report in its own process, so its config line is awaited before stty
    // looks at the pty.
    EXPECT_EQ(pTool->WaitForLine("config"), "config 57600 8O2");
    const std::string strStty = CommandOutput("stty -F " + strPty + " -a");
    EXPECT_NE(strStty.find("speed 57600 baud"), std::string::npos) << strStty;
    // The pty driver keeps PARENB off whatever is set; parodd shows the odd parity.
    for (const char* pszFlag : {" parodd", " cs8", " cstopb"}) {
        // stty prints a flag that is off with a minus before it, as in -cstopb. The leading space
        // in each searched text therefore matches only a flag that is on.
        EXPECT_NE(strStty.find(pszFlag), std::string::npos) << pszFlag << " in " << strStty;
    }
    m_api.pfnCloseHIDDevice(hHandle);
}

TEST_F(ToolTest, TerminalOnTheLinkTalksToTheBridge) {
    const std::string strLink = m_dir.Path() + "/vb0";
    const auto pTool = StartToolBridge({"--pty", "--link", strLink});
    // The bridge has a made-up name here, so the prefix has no known length; the path is taken
    // from after the last space instead.
    const std::string strPty = pTool->Lines().front().substr(pTool->Lines().front().rfind(' ') + 1);
    EXPECT_EQ(std::filesystem::read_symlink(strLink).string(), strPty);
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    ASSERT_NE(hHandle, nullptr);
    // What a terminal program does: open the path, type, read.
    const CUniqueFd fdTerminal(::open(strLink.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    ASSERT_TRUE(fdTerminal.IsValid());
    const std::vector<std::uint8_t> vTyped{'h', 'i', '\r'};
    WriteAll(fdTerminal.Get(), vTyped);
    // Whole byte sequences are compared both ways, control characters included, so a terminal
    // setting that altered, added or held back a byte would show.
    EXPECT_EQ(ReadPayload(HandleFd(hHandle), vTyped.size(), 2s), vTyped);
    const std::vector<std::uint8_t> vSent{'o', 'k', '\n'};
    ASSERT_TRUE(SendReport(HandleFd(hHandle), MakeOutputReport(vSent)));
    EXPECT_EQ(ReadBytes(fdTerminal.Get(), vSent.size(), 2s), vSent);
    m_api.pfnCloseHIDDevice(hHandle);
    // The link is looked for only after the tool has ended, since it is there for as long as the
    // bridge runs.
    EXPECT_EQ(pTool->Stop(), 0);
    struct stat st {};
    // lstat and not stat: stat follows the link, and would fail on one left dangling just as it
    // does on one that is gone.
    EXPECT_NE(::lstat(strLink.c_str(), &st), 0) << "the link outlived the bridge";
}

// With --flood, a block pasted at once comes out as one burst of reports, more than a
// handle that has not read meanwhile keeps. The drop line names the handle, the first
// opened.
TEST_F(ToolTest, FloodSendsABurstThatOverflowsAHandle) {
    const std::string strLink = m_dir.Path() + "/vb0";
    const auto pTool = StartToolBridge({"--pty", "--link", strLink, "--flood"});
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    ASSERT_NE(hHandle, nullptr);
    const CUniqueFd fdTerminal(::open(strLink.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    ASSERT_TRUE(fdTerminal.IsValid());
    // A handle that reads: one that never did loses nothing the log would tell.
    const std::vector<std::uint8_t> vFirst{0xA5};
    WriteAll(fdTerminal.Get(), vFirst);
    ASSERT_EQ(ReadPayload(HandleFd(hHandle), 1, 2s), vFirst);
    WriteAll(fdTerminal.Get(), CountingBytes(31 * 100));
    // Nothing may read from the handle between the paste and this line, or the queue could drain
    // and no report be dropped.
    const std::string strDropped = pTool->WaitForLine("dropped ");
    EXPECT_TRUE(strDropped.ends_with(" on handle 1")) << strDropped;
    // A queue's worth of the oldest reports waited.
    const std::vector<InputReport> vQueued = ReadReports(HandleFd(hHandle), 63, 100ms);
    EXPECT_EQ(vQueued.size(), 63u);
    const std::vector<std::uint8_t> vQueuedBytes = JoinPayloads(vQueued);
    // The expected block is cut to the number of bytes that arrived, so the check does not depend
    // on how full each report is. Equality means the kept reports are the start of the paste
    // without a gap, and that the loss fell on what came later.
    EXPECT_EQ(vQueuedBytes, CountingBytes(vQueuedBytes.size()));
    m_api.pfnCloseHIDDevice(hHandle);
}

// The parameter is the number of the signal sent to the tool.
class StopSignalTest : public ToolTest, public testing::WithParamInterface<int> {};

// A stopped tool has to look like a pulled plug to a program holding a handle: reads end, sends
// fail, the socket leaves the folder, and the handle can still be closed.
TEST_P(StopSignalTest, IsAnUnplug) {
    const auto pTool = StartToolBridge({"--loopback", "--serial", "sig"});
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    ASSERT_NE(hHandle, nullptr);
    // Once the open line is out, the tool has taken the connection, so the signal meets a bridge
    // with an open handle and not one still being connected.
    ASSERT_FALSE(pTool->WaitForLine("open", 1).empty());
    ::kill(pTool->Pid(), GetParam());
    const ReadResult result = ReadReport(HandleFd(hHandle), 2s);
    // A connection whose peer has gone may report either an end of file or an error, and both
    // count as unplugged.
    EXPECT_TRUE(result.eResult == ERead::EndOfFile || result.eResult == ERead::Error);
    const OutputReport report = MakeOutputReport(std::vector<std::uint8_t>{1});
    // MSG_NOSIGNAL makes a send to the closed peer return -1. Without it the send could raise
    // SIGPIPE and end the test program.
    EXPECT_EQ(::send(HandleFd(hHandle), report.data(), report.size(), MSG_NOSIGNAL), -1);
    const int nStatus = pTool->Stop();
    // This is a wait status, not an exit code. WIFEXITED rules out a tool that died from the
    // signal instead of handling it and leaving with 0.
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
    EXPECT_TRUE(ListBridgeSockets(BridgeDir()).empty());
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, testing::Values(SIGINT, SIGTERM),
                         [](const auto& testInfo) {
                             // Gives the two tests readable names in place of the indexes
                             // GoogleTest would use.
                             return testInfo.param == SIGINT ? "Interrupt" : "Terminate";
                         });

TEST_F(ToolTest, NameOfARunningBridgeIsRefusedAndOneLeftBehindIsTakenOver) {
    const auto pFirst = StartToolBridge({"--loopback", "--serial", "twin"});
    const ToolRun second = RunToolToEnd({"--loopback", "--serial", "twin"});
    // A bridge that cannot attach exits with 1; a command line that is wrong exits with 2, as
    // BadArgumentsTest checks.
    EXPECT_EQ(second.nExitCode, 1);
    EXPECT_NE(second.strErr.find("cannot bind " + BridgeSocketPath(BridgeDir(), "twin") +
                                 ": a bridge named twin is already attached"),
              std::string::npos)
        << second.strErr;
    // Killed, a bridge leaves its socket behind; the name is free all the same.
    ::kill(pFirst->Pid(), SIGKILL);
    // The status is not compared with 0, since a process ended by SIGKILL has no exit code of its
    // own.
    pFirst->Stop();
    // Proves the socket file is really still there, without which the takeover below would show
    // nothing.
    EXPECT_EQ(ListBridgeSockets(BridgeDir()).size(), 1u);
    const auto pThird = StartToolBridge({"--loopback", "--serial", "twin"});
    EXPECT_EQ(RefreshWalk(), 1);
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct BadArgumentsCase {
    const char* name;
    std::vector<std::string> vArgs;
    const char* message;
};

// FloodTwice puts another option between the two, so a repeat is found even when it is not
// adjacent. The cases of a missing value end the command line right after the option that needs
// one.
const BadArgumentsCase kBadArguments[] = {
    {"Nothing", {}, "give exactly one of --pty and --loopback"},
    {"Both", {"--pty", "--loopback"}, "give exactly one of --pty and --loopback"},
    {"UnknownOption", {"--loopback", "--baud", "9600"}, "unknown option --baud"},
    {"StrayArgument", {"--loopback", "extra"}, "unexpected argument extra"},
    {"LinkWithoutPath", {"--pty", "--link"}, "--link needs a path"},
    {"SerialWithoutName", {"--loopback", "--serial"}, "--serial needs a name"},
    {"SerialTwice", {"--loopback", "--serial", "a", "--serial", "b"}, "--serial given twice"},
    {"PaceTwice", {"--loopback", "--pace", "--pace"}, "--pace given twice"},
    {"FloodTwice", {"--pty", "--flood", "--pace", "--flood"}, "--flood given twice"},
    {"LinkWithLoopback", {"--loopback", "--link", "/tmp/x"}, "--link needs --pty"},
    {"NameWithSlash", {"--loopback", "--serial", "a/b"}, "not a usable name: a/b"},
    {"MaxBaudNotANumber",
     {"--loopback", "--max-baud", "fast"},
     "--max-baud needs a rate in bits per second, not fast"},
    {"MaxBaudZero",
     {"--loopback", "--max-baud", "0"},
     "--max-baud needs a rate in bits per second, not 0"},
    {"MaxBaudTwice",
     {"--loopback", "--max-baud", "9600", "--max-baud", "9600"},
     "--max-baud given twice"},
};

class BadArgumentsTest : public ToolTest, public testing::WithParamInterface<BadArgumentsCase> {};

// For UnknownOption the output starts with "virtual-bridge: unknown option --baud" and ends with "
// (see virtual-bridge --help)" and a newline. Exactly one newline, found at the end, means exactly
// one line.
TEST_P(BadArgumentsTest, SaysWhatIsWrongInOneLineAndWhereTheUsageIs) {
    const ToolRun run = RunToolToEnd(GetParam().vArgs);
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_TRUE(run.strErr.starts_with(std::string("virtual-bridge: ") + GetParam().message))
        << run.strErr;
    EXPECT_TRUE(run.strErr.ends_with(" (see virtual-bridge --help)\n")) << run.strErr;
    EXPECT_EQ(std::count(run.strErr.begin(), run.strErr.end(), '\n'), 1) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    EXPECT_FALSE(std::filesystem::exists(BridgeDir()))
        << "a refused command line attached something";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArgumentsTest, testing::ValuesIn(kBadArguments),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Help that was asked for is a success: the usage goes to standard output with exit code 0,
// whereas a refused command line leaves standard output empty.
TEST_F(ToolTest, HelpPrintsTheUsage) {
    const ToolRun run = RunToolToEnd({"--help"});
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_TRUE(run.strOut.starts_with("Usage: virtual-bridge --pty")) << run.strOut;
}

struct FolderCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the folder's
    // path comes in as the argument.
    void (*make)(const std::string& strDir);
    const char* reason;
};

// ParentMissing creates nothing, so even the parent of the folder is absent. The other two put
// something unsuitable at the path itself.
const FolderCase kFolderCases[] = {
    {"ParentMissing", [](const std::string&) {}, ": No such file or directory"},
    {"GroupWritable",
     [](const std::string& strDir) {
         // The mode is set in a separate step because the umask applies to new directories and
         // would usually clear the group's write bit.
         std::filesystem::create_directories(strDir);
         ::chmod(strDir.c_str(), 0770);
     },
     ": it must be a directory (not a link) owned by this user, writable by no other user"},
    {"File",
     [](const std::string& strDir) {
         // Makes only the parent, so that the last part of the path is free for an ordinary file.
         std::filesystem::create_directories(std::filesystem::path(strDir).parent_path());
         std::FILE* pFile = std::fopen(strDir.c_str(), "w");
         std::fclose(pFile);
     },
     ": it must be a directory (not a link) owned by this user, writable by no other user"},
};

class UnusableFolderTest : public ToolTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(UnusableFolderTest, IsReportedWithThePathAndTheReason) {
    const std::string strDir = m_dir.Path() + "/parent/bridges";
    GetParam().make(strDir);
    // Replaces the folder chosen by the fixture for the tool started below. It is a local, so it
    // is destroyed before m_env.
    const CEnvironmentGuard env("DORVEL_VIRTUAL_DIR", strDir);
    const ToolRun run = RunToolToEnd({"--loopback"});
    EXPECT_EQ(run.nExitCode, 1);
    // The reason has to follow the path directly, as in "/parent/bridges: No such file or
    // directory".
    EXPECT_NE(run.strErr.find(strDir + GetParam().reason), std::string::npos) << run.strErr;
    EXPECT_EQ(run.strOut, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableFolderTest, testing::ValuesIn(kFolderCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ToolTest, SocketPathTooLongIsReported) {
    // A Unix socket address on Linux holds 108 bytes with its terminator. The slash, the 100
    // letters and "/x.sock" make 1 + 100 + 7 = 108 characters before the temporary path is even
    // counted, while 100 letters are still fine as a folder name.
    const std::string strDir = m_dir.Path() + '/' + std::string(100, 'd');
    const CEnvironmentGuard env("DORVEL_VIRTUAL_DIR", strDir);
    const ToolRun run = RunToolToEnd({"--loopback", "--serial", "x"});
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_NE(run.strErr.find("cannot bind " + strDir + "/x.sock: the path is too long"),
              std::string::npos)
        << run.strErr;
}

} // namespace
