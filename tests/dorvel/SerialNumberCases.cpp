// GetHIDSerialNumber on virtual bridges, on every system: the name given with --serial, no
// number for a bridge without one or for a value that is no open handle, and never a byte
// past the buffer.

#include "BridgeCaseFixture.h"
#include "tests/support/SerialAnswer.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using SerialNumberTest = CBridgeCaseFixture;

template <class Api> SerialAnswer AskSerial(const Api& api, void* hHandle, std::int32_t nSize) {
    return ::AskSerial(api.pfnGetHIDSerialNumber, hHandle, nSize);
}

TEST_F(SerialNumberTest, IsTheNameTheBridgeWasGiven) {
    Attach("A1-b2.c3");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
    EXPECT_EQ(answer.nResult, 8);
    EXPECT_EQ(answer.strStored, "A1-b2.c3");
    EXPECT_FALSE(answer.bPastTheBuffer);
}

class SerialBufferTest : public CBridgeCaseFixture,
                         public testing::WithParamInterface<SerialBufferCase> {};

TEST_P(SerialBufferTest, StoresTheWholeNumberOrAnEmptyText) {
    Attach(kBufferCaseSerial);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    EXPECT_EQ(AskSerial(m_api, hHandle, GetParam().nSize), ExpectedAnswer(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialBufferTest, testing::ValuesIn(kSerialBufferCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SerialNumberTest, NoBufferIsNoAnswer) {
    Attach(kBufferCaseSerial);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    EXPECT_EQ(m_api.pfnGetHIDSerialNumber(hHandle, nullptr, 64), 0);
}

// Every handle tells its own bridge's number; a bridge without --serial has a made-up name,
// which changes with every attach, so it is no serial number.
TEST_F(SerialNumberTest, EachBridgeTellsItsNameGivenOrNone) {
    Attach("first");
    Attach("second");
    Attach("");
    const char* const aExpected[] = {"first", "second", ""};
    for (int nPosition : {2, 0, 1}) {
        void* hHandle = OpenAt(nPosition);
        ASSERT_NE(hHandle, nullptr) << nPosition;
        const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
        EXPECT_EQ(answer.strStored, aExpected[nPosition]) << nPosition;
        EXPECT_EQ(answer.nResult, static_cast<std::int32_t>(std::strlen(aExpected[nPosition])));
    }
}

// Every handle on a bridge tells the same number, and asking disturbs no reader.
TEST_F(SerialNumberTest, EveryHandleOnTheBridgeTellsIt) {
    Attach("first");
    Attach("second");
    for (int nPosition : {1, 0, 1}) {
        void* hHandle = OpenAt(nPosition);
        ASSERT_NE(hHandle, nullptr);
        EXPECT_EQ(AskSerial(m_api, hHandle, 64).strStored, nPosition == 0 ? "first" : "second");
    }
}

// A closed handle, null, 1, and all bits set (Windows' INVALID_HANDLE_VALUE).
TEST_F(SerialNumberTest, AValueThatIsNoOpenHandleHasNone) {
    Attach("SN-0042");
    void* hClosed = OpenAt(0);
    ASSERT_NE(hClosed, nullptr);
    Close(hClosed);
    for (void* hValue : {static_cast<void*>(nullptr), hClosed,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(1)),
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(-1))}) {
        const SerialAnswer answer = AskSerial(m_api, hValue, 64);
        EXPECT_EQ(answer.nResult, 0) << hValue;
        EXPECT_EQ(answer.strStored, "") << hValue;
    }
}

} // namespace
