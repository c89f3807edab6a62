// GetHIDSerialNumber in Dorvel.dll: a virtual bridge's --serial name, none for a bridge
// without one, never a byte past the buffer, and a real HID device's serial number string
// (Wine's own mouse) as HidD_GetSerialNumberString gives it.

#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/support/SerialAnswer.h"

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

#include <array>
#include <cstring>

namespace {

using SerialNumberTest = CBridgeTest;

SerialAnswer AskSerial(const DorvelExports& api, void* hHandle, std::int32_t nSize) {
    return ::AskSerial(api.pfnGetHIDSerialNumber, hHandle, nSize);
}

class SerialBufferTest : public CBridgeTest,
                         public testing::WithParamInterface<SerialBufferCase> {};

TEST_P(SerialBufferTest, StoresTheWholeNumberOrAnEmptyText) {
    Attach(kBufferCaseSerial);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    EXPECT_EQ(AskSerial(m_api, hHandle, GetParam().nSize), ExpectedAnswer(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialBufferTest, testing::ValuesIn(kSerialBufferCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Every handle tells its own bridge's number; a bridge without --serial (a made-up name)
// refuses the request, as a bridge older than it does, and has none.
TEST_F(SerialNumberTest, EachBridgeTellsItsNameGivenOrNone) {
    Attach("first");
    Attach("second");
    CChildProcess unnamed(BinDir() + "\\virtual-bridge.exe", {"--loopback"});
    ASSERT_FALSE(unnamed.WaitForLine("attached vb-").empty()) << unnamed.Summary();
    const char* const aExpected[] = {"first", "second", ""};
    for (int nPosition : {2, 0, 1}) {
        void* hHandle = OpenAt(nPosition);
        ASSERT_NE(hHandle, nullptr) << nPosition;
        const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
        EXPECT_EQ(answer.strStored, aExpected[nPosition]) << nPosition;
        EXPECT_EQ(answer.nResult, static_cast<std::int32_t>(std::strlen(aExpected[nPosition])));
    }
}

TEST_F(SerialNumberTest, AValueThatIsNoOpenHandleHasNone) {
    Attach("SN-0042");
    void* hClosed = OpenAt(0);
    ASSERT_NE(hClosed, nullptr);
    Close(hClosed);
    for (void* hValue : {static_cast<void*>(nullptr), hClosed, INVALID_HANDLE_VALUE}) {
        const SerialAnswer answer = AskSerial(m_api, hValue, 64);
        EXPECT_EQ(answer.nResult, 0);
        EXPECT_EQ(answer.strStored, "");
    }
}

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
    const SerialAnswer answer = AskSerial(m_api, hMouse, 64);
    EXPECT_EQ(answer.strStored, std::string(strReference.begin(), strReference.end()));
    EXPECT_EQ(answer.nResult, static_cast<std::int32_t>(strReference.size()));
}

} // namespace
