#include "tests/kernel/win32/WineGuestFixture.h"

#include <algorithm>
#include <numeric>

namespace {

class WalkOrderTest : public CWineGuestFixture, public testing::WithParamInterface<int> {};

TEST_P(WalkOrderTest, EveryBridgeOnceAndInTheSameOrderWithEitherFlag) {
    const int nBridges = GetParam();
    for (int i = 0; i < nBridges; ++i) {
        Plug();
    }
    const std::vector<int> vOrder = RefreshWalk(1);
    std::vector<int> vEach = vOrder;
    std::ranges::sort(vEach);
    std::vector<int> vAll(static_cast<std::size_t>(nBridges));
    std::iota(vAll.begin(), vAll.end(), 0);
    EXPECT_EQ(vEach, vAll) << "a refresh reaches every bridge once";
    EXPECT_EQ(RefreshWalk(0), vOrder);
    EXPECT_EQ(RefreshWalk(1), vOrder);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 1);

    // A start's walk, with the transmit walk's flag 0 or the receive walk's 1, reaches at
    // each position the bridge that the device list shows there.
    for (int nPosition = 0; nPosition < nBridges; ++nPosition) {
        for (const std::int32_t nFlag : {0, 1}) {
            void* hOpen = OpenAt(nPosition, nFlag);
            ASSERT_NE(hOpen, nullptr) << "position " << nPosition << ", flag " << nFlag;
            EXPECT_EQ(BridgeOf(hOpen), vOrder[static_cast<std::size_t>(nPosition)])
                << "position " << nPosition << ", flag " << nFlag;
            EXPECT_EQ(Close(hOpen), 1);
        }
    }
    EXPECT_EQ(OpenAt(nBridges), nullptr) << "a walk past the last bridge opens nothing";
}

INSTANTIATE_TEST_SUITE_P(Bridges, WalkOrderTest, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Uhid" + std::to_string(param.param);
                         });

using HotplugTest = CWineGuestFixture;

// Every bridge here comes after Wine's HID stack started; this one also after the
// library had walked and found none.
TEST_F(HotplugTest, BridgeAddedAfterAWalkIsFoundByTheNextRefresh) {
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
    EXPECT_EQ(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
    const std::size_t nIndex = Plug();
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 1);
    EXPECT_EQ(RefreshWalk(), std::vector<int>{static_cast<int>(nIndex)});
}

} // namespace
