#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/GuestReports.h"
#include "tests/kernel/UhidBridge.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

using namespace std::chrono_literals;

class WalkTest : public CGuestFixture {
protected:
    // The bridges, by plug index, that a refresh's walk reaches, in its order: first with
    // nFirstFlag, then OpenNextHIDDevice with flag 1, closing each handle before the next.
    // Along the way each handle must be the only node the walk holds open.
    std::vector<int> RefreshWalk(std::int32_t nFirstFlag) {
        const std::size_t nOpenBefore = OpenHidrawDescriptors();
        std::vector<int> vReached;
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
        while (hHandle != nullptr) {
            EXPECT_EQ(OpenHidrawDescriptors(), nOpenBefore + 1);
            vReached.push_back(BridgeOf(hHandle));
            EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
            hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1);
        }
        EXPECT_EQ(OpenHidrawDescriptors(), nOpenBefore) << "the walk left a bridge open";
        return vReached;
    }
};

class WalkOrderTest : public WalkTest,
                      public testing::WithParamInterface<std::tuple<EKernelBridge, int>> {};

TEST_P(WalkOrderTest, EveryBridgeOnceAndInTheSameOrderWithEitherFlag) {
    const auto [eKind, nBridges] = GetParam();
    for (int i = 0; i < nBridges; ++i) {
        Plug(eKind);
    }
    const std::vector<int> vOrder = RefreshWalk(1);
    std::vector<int> vEach = vOrder;
    std::ranges::sort(vEach);
    std::vector<int> vAll(static_cast<std::size_t>(nBridges));
    std::iota(vAll.begin(), vAll.end(), 0);
    EXPECT_EQ(vEach, vAll) << "a refresh reaches every bridge once";
    EXPECT_EQ(RefreshWalk(0), vOrder);
    EXPECT_EQ(RefreshWalk(1), vOrder);

    // A start's walk, with the transmit walk's flag 0 or the receive walk's 1, reaches at
    // each position the bridge that the device list shows there.
    for (int nPosition = 0; nPosition < nBridges; ++nPosition) {
        for (const std::int32_t nFlag : {0, 1}) {
            void* hHandle = OpenAt(nPosition, nFlag);
            ASSERT_NE(hHandle, nullptr) << "position " << nPosition << ", flag " << nFlag;
            EXPECT_EQ(BridgeOf(hHandle), vOrder[static_cast<std::size_t>(nPosition)])
                << "position " << nPosition << ", flag " << nFlag;
            EXPECT_EQ(Close(hHandle), 1);
        }
    }
    EXPECT_EQ(OpenAt(nBridges), nullptr) << "a walk past the last bridge opens nothing";
    EXPECT_EQ(OpenHidrawDescriptors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bridges, WalkOrderTest,
                         testing::Combine(testing::ValuesIn(kAllBridgeKinds),
                                          testing::Values(1, 2, 3)),
                         [](const auto& testInfo) {
                             return KernelBridgeName(std::get<0>(testInfo.param)) +
                                    std::to_string(std::get<1>(testInfo.param));
                         });

class ConnectedWalkTest : public WalkTest, public testing::WithParamInterface<EKernelBridge> {};

// A connection holds two handles on its bridge while the device list is rebuilt; neither
// the second open nor the walk's opens and closes may disturb them.
TEST_P(ConnectedWalkTest, RefreshDuringAConnectionLeavesItsHandlesWorking) {
    for (int i = 0; i < 3; ++i) {
        Plug(GetParam());
    }
    const std::vector<int> vOrder = RefreshWalk(1);
    ASSERT_EQ(vOrder.size(), 3u);
    void* hTx = OpenAt(2, 0);
    void* hRx = OpenAt(2, 1);
    ASSERT_NE(hTx, nullptr);
    ASSERT_NE(hRx, nullptr);
    EXPECT_EQ(RefreshWalk(1), vOrder);

    CKernelBridge& bridge = Bridge(static_cast<std::size_t>(vOrder[2]));
    const std::vector<std::uint8_t> vBytes = CountingBytes(20, 0x30);
    ASSERT_TRUE(bridge.ReceiveOnUart(vBytes));
    DataReport report{};
    ASSERT_EQ(ReadReportWithin(hRx, report), ReportReadResult::Read);
    EXPECT_EQ(ReportPayload(report), vBytes);

    DataReport output{};
    output[1] = 3;
    output[2] = 0xA1;
    output[3] = 0xA2;
    output[4] = 0xA3;
    ASSERT_EQ(WriteReport(hTx, output), static_cast<ssize_t>(output.size()));
    ASSERT_TRUE(bridge.WaitForOutputReports(1, 5s));
    EXPECT_EQ(bridge.OutputReports().front(), ByteVector(output.begin() + 1, output.end()));
}

INSTANTIATE_TEST_SUITE_P(Bridges, ConnectedWalkTest, testing::ValuesIn(kAllBridgeKinds),
                         BridgeKindName());

// Only a uhid device hears the kernel open and close it: the first handle's open and the
// last handle's close reach it as events.
TEST_F(WalkTest, RefreshOpensAndClosesEachBridgeOnce) {
    std::vector<CUhidBridge*> vBridges;
    for (int i = 0; i < 3; ++i) {
        vBridges.push_back(dynamic_cast<CUhidBridge*>(&Plug(EKernelBridge::Uhid)));
        ASSERT_NE(vBridges.back(), nullptr);
    }
    for (const int nWalks : {1, 2}) {
        ASSERT_EQ(RefreshWalk(nWalks == 1 ? 1 : 0).size(), vBridges.size());
        for (CUhidBridge* pBridge : vBridges) {
            const CUhidBridge::OpenCounts counts = pBridge->CountOpens();
            EXPECT_EQ(counts.nOpens, nWalks) << pBridge->Serial();
            EXPECT_EQ(counts.nCloses, nWalks) << pBridge->Serial();
        }
    }
}

} // namespace
