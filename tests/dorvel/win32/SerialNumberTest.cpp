// GetHIDSerialNumber in Dorvel.dll on a real HID device: its serial number string (Wine's
// own mouse) as HidD_GetSerialNumberString gives it. What holds on every system is in
// SerialNumberCases.cpp.

#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/support/SerialAnswer.h"

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

#include <array>

namespace {

using SerialNumberTest = CBridgeTest;

// The handle is the device's own file handle, so hid.dll on it is the reference.
TEST_F(SerialNumberTest, AHidDeviceTellsItsSerialNumberString) {
    WalkRealBridgesToo();
    void* hMouse = Track(m_api.pfnOpenFirstHIDDevice(0x845E, 0x0001, 0, 0, 1));
    ASSERT_NE(hMouse, nullptr);
    std::array<wchar_t, 127> szReference{};
    ASSERT_TRUE(::HidD_GetSerialNumberString(static_cast<HANDLE>(hMouse), szReference.data(),
                                             (szReference.size() - 1) * sizeof(wchar_t)));
    const std::wstring strReference(szReference.data());
    ASSERT_FALSE(strReference.empty());
    const SerialAnswer answer = AskSerial(m_api.pfnGetHIDSerialNumber, hMouse, 64);
    EXPECT_EQ(answer.strStored, std::string(strReference.begin(), strReference.end()));
    EXPECT_EQ(answer.nResult, static_cast<std::int32_t>(strReference.size()));
}

} // namespace
