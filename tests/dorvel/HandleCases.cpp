// Handles on a virtual bridge, on every system: each one opens and closes once as the
// bridge sees it, closing one leaves the others working, and values the library never
// handed out are refused.

#include "BridgeCaseFixture.h"

#include <cstdint>

namespace {

using HandleTest = CBridgeCaseFixture;

TEST_F(HandleTest, CloseTakesAHandleOnceAndTheBridgeSeesIt) {
    Attach("a");
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    ASSERT_NE(hHandle, nullptr);
    EXPECT_TRUE(BridgeSays("a", "open"));
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
    EXPECT_TRUE(BridgeSays("a", "close"));
    // The value is stale now: it reaches no handle, whatever the system reuses it for.
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 0);
}

TEST_F(HandleTest, ClosingOneHandleLeavesTheOthersWorking) {
    Attach("a");
    void* hFirst = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    void* hSecond = OpenAt(0);
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hSecond, nullptr);
    ASSERT_NE(hFirst, hSecond);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hFirst), 1);
    ASSERT_TRUE(BridgeSays("a", "close"));
    ASSERT_TRUE(SendText(hSecond, "still here"));
    EXPECT_EQ(ReadText(hSecond, 10), "still here");
}

// Null, and all bits set (Windows' INVALID_HANDLE_VALUE), for every call that takes one.
TEST_F(HandleTest, NullAndAllBitsSetAreNoHandle) {
    void* const hAllBits = reinterpret_cast<void*>(std::intptr_t{-1});
    std::uint8_t report[9]{};
    for (void* hValue : {static_cast<void*>(nullptr), hAllBits}) {
        EXPECT_EQ(m_api.pfnCloseHIDDevice(hValue), 0) << hValue;
        EXPECT_EQ(m_api.pfnSetFeature(hValue, report, 9), 0) << hValue;
        EXPECT_EQ(m_api.pfnGetFeature(hValue, report, 9), 0) << hValue;
    }
}

} // namespace
