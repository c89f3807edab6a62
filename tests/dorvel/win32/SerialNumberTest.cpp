// GetHIDSerialNumber in Dorvel.dll: a virtual bridge's --serial name, none for a bridge
// without one, never a byte past the buffer, and a real HID device's serial number string
// (Wine's own mouse) as HidD_GetSerialNumberString gives it.

#include "tests/dorvel/win32/BridgeTest.h"

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using SerialNumberTest = CBridgeTest;

// What the entry point stored and returned, with a buffer of nSize bytes inside a larger one
// filled with a mark, so that a write past nSize shows.
struct SerialAnswer {
    std::int32_t nResult = -1;
    std::string strStored;
    bool bPastTheBuffer = false;
};

constexpr char kMark = '#';

SerialAnswer AskSerial(const DorvelExports& api, void* hHandle, std::int32_t nSize) {
    std::array<char, 128> buffer{};
    buffer.fill(kMark);
    SerialAnswer answer;
    answer.nResult = api.pfnGetHIDSerialNumber(hHandle, buffer.data(), nSize);
    answer.strStored.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    for (std::size_t i = static_cast<std::size_t>(std::max(nSize, 0)); i < buffer.size(); ++i) {
        answer.bPastTheBuffer = answer.bPastTheBuffer || buffer[i] != kMark;
    }
    return answer;
}

struct BufferCase {
    const char* name;
    std::int32_t nSize;
    std::int32_t nResult;
    const char* stored; // what the buffer holds up to its first NUL
};

// The serial number SN-0042 has 7 bytes and needs 8 with its NUL.
const BufferCase kBufferCases[] = {
    {"Roomy", 64, 7, "SN-0042"}, {"ExactlyTheTextAndItsNul", 8, 7, "SN-0042"},
    {"OneByteShort", 7, 0, ""},  {"OneByte", 1, 0, ""},
    {"NoRoom", 0, 0, ""},
};

class SerialBufferTest : public CBridgeTest, public testing::WithParamInterface<BufferCase> {};

TEST_P(SerialBufferTest, StoresTheWholeNumberOrAnEmptyText) {
    Attach("SN-0042");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, GetParam().nSize);
    EXPECT_EQ(answer.nResult, GetParam().nResult);
    // With no room at all nothing is written, which bPastTheBuffer sees.
    if (GetParam().nSize > 0) {
        EXPECT_EQ(answer.strStored, GetParam().stored);
    }
    EXPECT_FALSE(answer.bPastTheBuffer);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialBufferTest, testing::ValuesIn(kBufferCases),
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
