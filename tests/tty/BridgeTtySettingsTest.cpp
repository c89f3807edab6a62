// The terminal program's line settings, and --parity, as the bridge gets them.

#include "tests/support/SerialEnd.h"
#include "tests/tty/BridgeTtyFixture.h"
#include "tools/bridge-tty/PtyLine.h"

namespace {

using CBridgeTtySettingsTest = CBridgeTtyTest;

// Each change a terminal program makes reaches the bridge at once; bridge-tty says what
// it sent, and a setting the bridge refuses leaves the last good one in place.
TEST_F(CBridgeTtySettingsTest, TheTerminalsRateAndStopBitsConfigureTheBridge) {
    AttachBridge();
    StartTty();
    ASSERT_FALSE(Bridge(0).WaitForLine("config 9600 8N1").empty()) << Bridge(0).Summary();
    CSerialEnd terminal(TtyLink(), B9600);
    ASSERT_TRUE(terminal.Valid());

    struct Step {
        speed_t speed;
        bool bTwoStopBits;
        bool bParity; // a pty clears it: --parity decides
        const char* pszConfig;
    };
    const Step steps[] = {
        {B57600, false, false, "config 57600 8N1"},
        {B57600, true, false, "config 57600 8N2"},
        {B115200, true, true, "config 115200 8N2"},
        {B19200, false, false, "config 19200 8N1"},
    };
    for (const Step& step : steps) {
        const std::size_t nBridgeFrom = Bridge(0).Lines().size();
        const std::size_t nTtyFrom = Tty().Lines().size();
        terminal.SetLine(step.speed, step.bTwoStopBits, step.bParity);
        EXPECT_FALSE(Bridge(0).WaitForLine(step.pszConfig, nBridgeFrom).empty())
            << step.pszConfig << "\n"
            << Bridge(0).Summary();
        EXPECT_FALSE(Tty().WaitForLine(step.pszConfig, nTtyFrom).empty()) << Tty().Summary();
    }

    // A rate of no name of its own, as pyserial sets one (BOTHER): the virtual bridge's UART
    // is a pseudo-terminal and cannot take it.
    std::size_t nTtyFrom = Tty().Lines().size();
    ASSERT_TRUE(SetUpPtyLine(terminal.Fd(), {12345, false}));
    EXPECT_FALSE(Tty()
                     .WaitForLine("bridge-tty: the bridge cannot take 12345 8N1; it keeps "
                                  "19200 8N1",
                                  nTtyFrom)
                     .empty())
        << Tty().Summary();
    // One with a name, set the same way, is taken.
    nTtyFrom = Tty().Lines().size();
    ASSERT_TRUE(SetUpPtyLine(terminal.Fd(), {230400, true}));
    EXPECT_FALSE(Tty().WaitForLine("config 230400 8N2", nTtyFrom).empty()) << Tty().Summary();
    EXPECT_FALSE(Bridge(0).WaitForLine("config 230400 8N2").empty()) << Bridge(0).Summary();
    EXPECT_EQ(Bridge(0).CountLines("config 12345 8N1"), 0U);
}

struct ParityCase {
    const char* pszParity;
    const char* pszFirst;
    const char* pszAfterChange;
};

class CBridgeTtyParityTest : public CBridgeTtyTest,
                             public testing::WithParamInterface<ParityCase> {};

TEST_P(CBridgeTtyParityTest, ParityComesFromTheCommandLine) {
    AttachBridge();
    StartTty({"--parity", GetParam().pszParity, "--baud", "38400", "--stop-bits", "2"});
    EXPECT_FALSE(Bridge(0).WaitForLine(GetParam().pszFirst).empty()) << Bridge(0).Summary();
    CSerialEnd terminal(TtyLink(), B4800);
    ASSERT_TRUE(terminal.Valid());
    EXPECT_FALSE(Bridge(0).WaitForLine(GetParam().pszAfterChange).empty()) << Bridge(0).Summary();
}

INSTANTIATE_TEST_SUITE_P(Parities, CBridgeTtyParityTest,
                         testing::Values(ParityCase{"none", "config 38400 8N2", "config 4800 8N1"},
                                         ParityCase{"odd", "config 38400 8O2", "config 4800 8O1"},
                                         ParityCase{"even", "config 38400 8E2",
                                                    "config 4800 8E1"}));

} // namespace
