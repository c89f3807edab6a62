// Bridges named by serial number: --list, --bridge serial:SERIAL, the same bridge back after
// an unplug wherever it is then, and the maker's library, which tells no serial numbers.

#include "tests/support/ByteStream.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/StoppedProcess.h"
#include "tests/tty/BridgeTtyFixture.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

using CBridgeTtySerialTest = CBridgeTtyTest;

// Virtual bridges sort by name; one without --serial has a made-up name ("vb-...") and no
// serial number. A serial number of digits only is still no position.
TEST_F(CBridgeTtySerialTest, ListGivesEachPositionWithItsSerialNumber) {
    AttachBridge({"--serial", "LAB-2"});
    CChildProcess unnamed(BinDir() + "/virtual-bridge", {"--loopback"},
                          {{"DORVEL_VIRTUAL_DIR", m_bridges.Dir()}});
    ASSERT_FALSE(unnamed.WaitForLine("attached vb-").empty()) << unnamed.Summary();
    AttachBridge({"--serial", "0042"});
    const ToolRun list = RunBridgeTty({"--list"});
    EXPECT_EQ(list.nExitStatus, 0) << list.strErr;
    EXPECT_EQ(list.strOut, "1 0042\n2 LAB-2\n3 -\n");

    const ToolRun six = RunBridgeTty({"--list"}, nullptr, SixExportsTty());
    EXPECT_EQ(six.nExitStatus, 0) << six.strErr;
    EXPECT_EQ(six.strOut, "1 -\n2 -\n3 -\n");
}

struct ChoiceCase {
    const char* name;
    const char* bridge;  // the value of --bridge
    std::size_t nChosen; // the bridge (in attach order) that gets the configuration
};

// Attached as LAB-2, 0042, 7: positions 1 0042, 2 7, 3 LAB-2.
const ChoiceCase kChoiceCases[] = {
    {"SerialOfLetters", "serial:LAB-2", 0},
    {"SerialOfDigits", "serial:0042", 1},
    {"SerialThatLooksLikeAPosition", "serial:7", 2},
    {"PositionOfTheSameDigits", "2", 2},
};

class CBridgeTtyChoiceTest : public CBridgeTtyTest,
                             public testing::WithParamInterface<ChoiceCase> {};

TEST_P(CBridgeTtyChoiceTest, OpensTheBridgeNamed) {
    for (const char* pszSerial : {"LAB-2", "0042", "7"}) {
        AttachBridge({"--serial", pszSerial});
    }
    StartTty({"--bridge", GetParam().bridge, "--baud", "19200"});
    const std::size_t nChosen = GetParam().nChosen;
    EXPECT_FALSE(Bridge(nChosen).WaitForLine("config 19200 8N1").empty())
        << Bridge(nChosen).Summary();
    for (std::size_t i = 0; i < 3; ++i) {
        if (i != nChosen) {
            EXPECT_EQ(Bridge(i).CountLines("config 19200 8N1"), 0u) << Bridge(i).Summary();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CBridgeTtyChoiceTest, testing::ValuesIn(kChoiceCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct RefusalCase {
    const char* name;
    bool bSixExports;
    const char* bridge;
    const char* error;
};

const RefusalCase kRefusalCases[] = {
    {"NoSuchSerialNumber", false, "serial:ZZ",
     "bridge-tty: no bridge with serial number ZZ is attached\n"},
    {"SerialNumberCaseMatters", false, "serial:lab-2",
     "bridge-tty: no bridge with serial number lab-2 is attached\n"},
    {"ALibraryThatTellsNone", true, "serial:LAB-2",
     "bridge-tty: the bridge library tells no serial numbers; name the bridge by position\n"},
};

class CBridgeTtyRefusalTest : public CBridgeTtyTest,
                              public testing::WithParamInterface<RefusalCase> {};

TEST_P(CBridgeTtyRefusalTest, SaysWhyAndOpensNothing) {
    AttachBridge({"--serial", "LAB-2"});
    const std::string strLink = m_dir.Path() + "/ttyS";
    const ToolRun run =
        RunBridgeTty({"--bridge", GetParam().bridge, "--link", strLink}, nullptr,
                     GetParam().bSixExports ? SixExportsTty() : BinDir() + "/bridge-tty");
    EXPECT_EQ(run.nExitStatus, 1);
    EXPECT_EQ(run.strErr, GetParam().error);
    struct stat st {};
    EXPECT_NE(::lstat(strLink.c_str(), &st), 0);
    EXPECT_EQ(Bridge(0).CountLines("config 9600 8N1"), 0u) << Bridge(0).Summary();
}

INSTANTIATE_TEST_SUITE_P(Cases, CBridgeTtyRefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct BackCase {
    const char* name;
    bool bSixExports;
    std::size_t nBack; // the bridge, in attach order, that is back
};

// m-bridge (0) is unplugged; a-bridge (1) and m-bridge again (2) come, a-bridge now first.
const BackCase kBackCases[] = {
    // Chosen by position, the bridge had a serial number: that is what is looked for.
    {"TheOneWithTheSameSerialNumber", false, 2},
    // The maker's library tells none: the bridge at the same position is taken.
    {"WithoutSerialNumbersTheOneAtThePosition", true, 1},
};

class CBridgeTtyBackTest : public CBridgeTtyTest, public testing::WithParamInterface<BackCase> {};

TEST_P(CBridgeTtyBackTest, TheBridgeBackIs) {
    AttachBridge({"--serial", "m-bridge"});
    StartTty({"--bridge", "1"},
             GetParam().bSixExports ? SixExportsTty() : BinDir() + "/bridge-tty");
    CSerialEnd terminal(TtyLink(), B57600);
    ASSERT_TRUE(terminal.Valid());
    ASSERT_FALSE(Bridge(0).WaitForLine("config 57600 8N1").empty()) << Bridge(0).Summary();

    m_bridges.Detach(0);
    ASSERT_FALSE(Tty().WaitForLine("gone").empty()) << Tty().Summary();
    const std::size_t nFrom = Tty().Lines().size();
    std::vector<std::string> vFarEnds;
    {
        // Held still, bridge-tty finds both at once.
        const CStoppedProcess heldTty(Tty().Pid());
        vFarEnds.push_back(AttachBridge({"--serial", "a-bridge"}));
        vFarEnds.push_back(AttachBridge({"--serial", "m-bridge"}));
    }
    ASSERT_FALSE(Tty().WaitForLine("back", nFrom).empty()) << Tty().Summary();
    const std::size_t nBack = GetParam().nBack;
    const std::size_t nOther = nBack == 1 ? 2 : 1;
    EXPECT_FALSE(Bridge(nBack).WaitForLine("config 57600 8N1").empty()) << Bridge(nBack).Summary();
    EXPECT_EQ(Bridge(nOther).CountLines("config 57600 8N1"), 0u) << Bridge(nOther).Summary();

    CSerialEnd far(vFarEnds.at(nBack - 1));
    ASSERT_TRUE(far.Valid());
    const std::vector<std::uint8_t> vBytes = StreamBytes(5, 200);
    terminal.Write(vBytes);
    EXPECT_EQ(FirstDifference(vBytes, far.Read(vBytes.size())), -1);
    far.Write(vBytes);
    EXPECT_EQ(FirstDifference(vBytes, terminal.Read(vBytes.size())), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CBridgeTtyBackTest, testing::ValuesIn(kBackCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Without --link, a bridge chosen by serial number has a link named after it, when the
// number makes a plain file name.
TEST_F(CBridgeTtySerialTest, TheDefaultLinkIsNamedAfterTheSerialNumber) {
    AttachBridge({"--serial", "LAB-2"});
    const std::string strRuntime = m_dir.Path() + "/runtime";
    ASSERT_EQ(::mkdir(strRuntime.c_str(), 0700), 0);
    {
        CChildProcess tty(BinDir() + "/bridge-tty", {"--bridge", "serial:LAB-2"},
                          {{"XDG_RUNTIME_DIR", strRuntime}});
        EXPECT_FALSE(
            tty.WaitForLine("ready " + strRuntime + "/tavrin/ttyBridge-LAB-2 /dev/pts/").empty())
            << tty.Summary();
    }
    const ToolRun run = RunBridgeTty({"--bridge", "serial:a/b c"});
    EXPECT_EQ(run.nExitStatus, 1);
    EXPECT_EQ(run.strErr, "bridge-tty: serial number a/b c cannot name the link; give its path "
                          "with --link\n");
}

} // namespace
