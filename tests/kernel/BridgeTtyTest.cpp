// bridge-tty on a bridge behind the kernel's hidraw: the configuration as feature reports,
// the terminal's bytes as output reports, input reports to the terminal, and an unplug.

#include "tests/kernel/GuestFixture.h"
#include "tests/support/ByteStream.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/TempDir.h"

#include "bridge/UartConfigReport.h"

namespace {

using namespace std::chrono_literals;
using BridgeTtyGuestTest = CGuestFixture;

ByteVector FeatureBytes(std::uint32_t nBaud) {
    const UartConfigReport report = MakeUartConfigReport({nBaud, 1, EParity::None});
    return ByteVector(report.begin() + 1, report.end());
}

TEST_F(BridgeTtyGuestTest, AUhidBridgeServesATerminal) {
    CKernelBridge& bridge = Plug(EKernelBridge::Uhid);
    const CTempDir dir;
    const std::string strLink = dir.Path() + "/ttyB";
    CChildProcess tty(BinDir() + "/bridge-tty", {"--link", strLink});
    ASSERT_FALSE(tty.WaitForLine("ready " + strLink).empty()) << tty.Summary();
    ASSERT_TRUE(bridge.WaitForFeatureReports(1, 5s));
    EXPECT_EQ(bridge.FeatureReports().back(), FeatureBytes(9600));

    CSerialEnd terminal(strLink, B57600);
    ASSERT_TRUE(terminal.Valid());
    ASSERT_TRUE(bridge.WaitForFeatureReports(2, 5s)) << tty.Summary();
    EXPECT_EQ(bridge.FeatureReports().back(), FeatureBytes(57600));

    // 100 bytes: three full reports and a partial one, each as the device got it.
    const std::vector<std::uint8_t> vToBridge = StreamBytes(0, 100);
    terminal.Write(vToBridge);
    ASSERT_TRUE(bridge.WaitForOutputReports(4, 5s)) << tty.Summary();
    std::vector<std::uint8_t> vAtBridge;
    for (const ByteVector& vReport : bridge.OutputReports()) {
        vAtBridge.insert(vAtBridge.end(), vReport.begin() + 1, vReport.begin() + 1 + vReport[0]);
    }
    EXPECT_EQ(vAtBridge, vToBridge);

    const std::vector<std::uint8_t> vToTerminal = StreamBytes(99, 200);
    ASSERT_TRUE(bridge.ReceiveOnUart(vToTerminal));
    EXPECT_EQ(terminal.Read(vToTerminal.size()), vToTerminal);

    bridge.Unplug();
    EXPECT_FALSE(tty.WaitForLine("gone").empty()) << tty.Summary();
}

} // namespace
