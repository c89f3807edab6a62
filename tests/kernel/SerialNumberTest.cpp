// Serial numbers behind the kernel's hidraw: HID_UNIQ as the library tells it for every way
// of attaching (uhid's uniq, the USB device's serial number string), bridge-tty's --list, and
// the bridge back after an unplug found by its serial number at another position.

#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/UhidBridge.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StoppedProcess.h"
#include "tests/support/TempDir.h"

#include "bridge/UartConfigReport.h"

#include <array>
#include <cstring>

namespace {

using namespace std::chrono_literals;

class SerialNumberTest : public CGuestFixture {
protected:
    std::string SerialOf(void* hHandle) const {
        std::array<char, 128> buffer{};
        const std::int32_t nLength = m_api.pfnGetHIDSerialNumber(
            hHandle, buffer.data(), static_cast<std::int32_t>(buffer.size()));
        EXPECT_EQ(static_cast<std::size_t>(nLength), std::strlen(buffer.data()));
        return buffer.data();
    }
};

class SerialNumberKindTest : public SerialNumberTest,
                             public testing::WithParamInterface<EKernelBridge> {};

TEST_P(SerialNumberKindTest, EachHandleTellsItsBridgesSerialNumber) {
    Plug(GetParam());
    Plug(GetParam());
    std::vector<std::string> vListed;
    for (int nPosition = 0; nPosition < 2; ++nPosition) {
        void* hHandle = OpenAt(nPosition);
        ASSERT_NE(hHandle, nullptr);
        const int nBridge = BridgeOf(hHandle);
        ASSERT_GE(nBridge, 0);
        EXPECT_EQ(SerialOf(hHandle), Bridge(static_cast<std::size_t>(nBridge)).Serial());
        vListed.push_back(std::to_string(nPosition + 1) + ' ' +
                          Bridge(static_cast<std::size_t>(nBridge)).Serial());
        Close(hHandle);
    }
    CChildProcess list(BinDir() + "/bridge-tty", {"--list"});
    ASSERT_FALSE(list.WaitForLine("2 ").empty()) << list.Summary();
    EXPECT_EQ(list.Lines(), vListed);
}

INSTANTIATE_TEST_SUITE_P(Bridges, SerialNumberKindTest, testing::ValuesIn(kAllBridgeKinds),
                         BridgeKindName());

ByteVector FeatureBytes(std::uint32_t nBaud) {
    const UartConfigReport report = MakeUartConfigReport({nBaud, 1, EParity::None});
    return ByteVector(report.begin() + 1, report.end());
}

// hidraw gives a new device the lowest free node: a bridge plugged in while bridge-tty's
// bridge is away takes its node, and the bridge comes back at position 2.
TEST_F(SerialNumberTest, BridgeTtyTakesBackTheBridgeWithItsSerialNumber) {
    auto pBridge = std::make_unique<CUhidBridge>("tavrin-followed");
    const CTempDir dir;
    const std::string strLink = dir.Path() + "/ttyB";
    CChildProcess tty(BinDir() + "/bridge-tty", {"--link", strLink, "--bridge", "1"});
    ASSERT_FALSE(tty.WaitForLine("ready " + strLink).empty()) << tty.Summary();
    ASSERT_TRUE(pBridge->WaitForFeatureReports(1, 5s));

    pBridge->Unplug();
    ASSERT_FALSE(tty.WaitForLine("gone").empty()) << tty.Summary();
    const std::size_t nFrom = tty.Lines().size();
    {
        const CStoppedProcess heldTty(tty.Pid());
        Plug(EKernelBridge::Uhid);
        pBridge = std::make_unique<CUhidBridge>("tavrin-followed");
    }
    ASSERT_FALSE(tty.WaitForLine("back", nFrom, 20s).empty()) << tty.Summary();
    ASSERT_TRUE(pBridge->WaitForFeatureReports(1, 5s));
    EXPECT_EQ(pBridge->FeatureReports().back(), FeatureBytes(9600));
    EXPECT_TRUE(Bridge(0).FeatureReports().empty()) << "the bridge at its old position";
    void* hSecond = OpenAt(1);
    EXPECT_EQ(SerialOf(hSecond), "tavrin-followed");
}

} // namespace
