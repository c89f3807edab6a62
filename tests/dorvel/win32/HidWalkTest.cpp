// The walk over real bridges, shown on the HID devices that Wine itself offers: a mouse
// (vendor 845E, product 0001) and a keyboard (845E:0002). Their feature reports are not a
// bridge's, so only walking, filtering by identifier, opening, reading and closing can
// be shown on them.

#include "tests/dorvel/win32/BridgeTest.h"

#include "platform/win32/UniqueHandle.h"

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

namespace {

struct HidCase {
    const char* name;
    std::int32_t nVendor;
    std::int32_t nProduct;
    // Wine offers one; false where a machine has one only when a bridge is plugged in, or
    // none at all.
    bool bWineHasOne;
    bool bNoneAnywhere;
};

// No virtual bridge is attached: the folder is the fixture's empty one. The walk takes
// the machine's HID devices.
class HidWalkTest : public CBridgeTest, public testing::WithParamInterface<HidCase> {
protected:
    HidWalkTest() { WalkRealBridgesToo(); }

    // Walks to the end, closing each handle; how many it opened. Each must be a device
    // with the identifiers asked for.
    int CountWalk(std::int32_t nVendor, std::int32_t nProduct) {
        int nCount = 0;
        void* hHandle = m_api.pfnOpenFirstHIDDevice(nVendor, nProduct, 0, 0, 1);
        while (hHandle != nullptr && nCount < 100) {
            ++nCount;
            HIDD_ATTRIBUTES attributes{};
            attributes.Size = sizeof(attributes);
            EXPECT_TRUE(::HidD_GetAttributes(static_cast<HANDLE>(hHandle), &attributes));
            EXPECT_EQ(attributes.VendorID, nVendor);
            EXPECT_EQ(attributes.ProductID, nProduct);
            EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
            hHandle = m_api.pfnOpenNextHIDDevice(nVendor, nProduct, 0, 0, 1);
        }
        return nCount;
    }
};

TEST_P(HidWalkTest, WalkFindsExactlyTheDevicesWithTheIdentifiers) {
    const HidCase& c = GetParam();
    const int nCount = CountWalk(c.nVendor, c.nProduct);
    if (c.bWineHasOne) {
        EXPECT_GT(nCount, 0);
    }
    if (c.bNoneAnywhere) {
        EXPECT_EQ(nCount, 0);
    }
    EXPECT_EQ(m_api.pfnHIDDeviceExist(c.nVendor, c.nProduct), nCount > 0 ? 1 : 0);
    // Every walk visits as many.
    EXPECT_EQ(CountWalk(c.nVendor, c.nProduct), nCount);
}

INSTANTIATE_TEST_SUITE_P(WineDevices, HidWalkTest,
                         testing::Values(HidCase{"WineMouse", 0x845E, 0x0001, true, false},
                                         HidCase{"WineKeyboard", 0x845E, 0x0002, true, false},
                                         HidCase{"Bridge", 0x1209, 0x0001, false, false},
                                         HidCase{"OtherProduct", 0x845E, 0x7777, false, true}),
                         [](const testing::TestParamInfo<HidCase>& param) {
                             return param.param.name;
                         });

class HidHandleTest : public CBridgeTest {
protected:
    HidHandleTest() { WalkRealBridgesToo(); }
};

TEST_F(HidHandleTest, OverlappedReadPendsUntilCancelled) {
    void* hMouse = Track(m_api.pfnOpenFirstHIDDevice(0x845E, 0x0001, 0, 0, 1));
    ASSERT_NE(hMouse, nullptr);
    const CUniqueHandle hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = hEvent.Get();
    std::uint8_t buffer[64]{};
    DWORD nRead = 0;
    ASSERT_FALSE(::ReadFile(hMouse, buffer, sizeof(buffer), nullptr, &overlapped));
    ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    EXPECT_EQ(::WaitForSingleObject(hEvent.Get(), 200), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(::CancelIoEx(hMouse, &overlapped));
    EXPECT_FALSE(::GetOverlappedResult(hMouse, &overlapped, &nRead, TRUE));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
}

TEST_F(HidHandleTest, KeepsTheMostInputReportsTheDriverAllows) {
    // The driver keeps 32 for a handle unless asked; any program reading the library's
    // handles has 512 ms of a full-speed bridge before it loses a report.
    void* hMouse = Track(m_api.pfnOpenFirstHIDDevice(0x845E, 0x0001, 0, 0, 1));
    ASSERT_NE(hMouse, nullptr);
    ULONG nBuffers = 0;
    ASSERT_TRUE(::HidD_GetNumInputBuffers(hMouse, &nBuffers));
    EXPECT_EQ(nBuffers, 512u);
}

TEST_F(HidHandleTest, DeviceWithoutTheBridgesFeatureReportRefusesIt) {
    void* hMouse = Track(m_api.pfnOpenFirstHIDDevice(0x845E, 0x0001, 0, 0, 1));
    ASSERT_NE(hMouse, nullptr);
    const std::uint8_t report[9]{0, 1, 0x80, 0x25, 0, 0, 0, 0, 8};
    EXPECT_EQ(m_api.pfnSetFeature(hMouse, report, 9), 0);
}

} // namespace
