// An unplugged virtual bridge, on every system: the walks no longer find it, and the
// bridges that stay are found as before.

#include "BridgeCaseFixture.h"

#include <array>
#include <string>

namespace {

using UnplugTest = CBridgeCaseFixture;

TEST_F(UnplugTest, UnpluggedBridgeIsNoLongerFound) {
    Attach("a");
    Attach("b");
    ASSERT_NE(OpenAt(1), nullptr);
    Detach("a");
    void* hHandle = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hHandle, nullptr);
    std::array<char, 64> szSerial{};
    ASSERT_GT(m_api.pfnGetHIDSerialNumber(hHandle, szSerial.data(), 64), 0);
    EXPECT_EQ(std::string(szSerial.data()), "b");
    EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
}

} // namespace
