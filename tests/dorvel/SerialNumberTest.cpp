// GetHIDSerialNumber on virtual bridges: the name given with --serial, no number for a bridge
// without one or for a bridge older than the request, and never a byte past the buffer.

#include "tests/dorvel/BridgeFixture.h"
#include "tests/dorvel/PlantedSocket.h"
#include "tests/support/SerialAnswer.h"

#include <array>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

using SerialNumberTest = CBridgeFixture;

SerialAnswer AskSerial(const BridgeEntryPoints& api, void* hHandle, std::int32_t nSize) {
    return ::AskSerial(api.pfnGetHIDSerialNumber, hHandle, nSize);
}

TEST_F(SerialNumberTest, IsTheNameTheBridgeWasGiven) {
    AddBridge(EUartKind::Loopback, "A1-b2.c3");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
    EXPECT_EQ(answer.nResult, 8);
    EXPECT_EQ(answer.strStored, "A1-b2.c3");
    EXPECT_FALSE(answer.bPastTheBuffer);
}

class SerialBufferTest : public CBridgeFixture,
                         public testing::WithParamInterface<SerialBufferCase> {};

TEST_P(SerialBufferTest, StoresTheWholeNumberOrAnEmptyText) {
    AddBridge(EUartKind::Loopback, kBufferCaseSerial);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    EXPECT_EQ(AskSerial(m_api, hHandle, GetParam().nSize), ExpectedAnswer(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialBufferTest, testing::ValuesIn(kSerialBufferCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SerialNumberTest, NoBufferIsNoAnswer) {
    AddBridge(EUartKind::Loopback, kBufferCaseSerial);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    EXPECT_EQ(m_api.pfnGetHIDSerialNumber(hHandle, nullptr, 64), 0);
}

// A made-up name changes with every attach, so it is no serial number.
TEST_F(SerialNumberTest, ABridgeWithoutANameGivenHasNone) {
    AddBridge();
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
    EXPECT_EQ(answer.nResult, 0);
    EXPECT_EQ(answer.strStored, "");
}

TEST_F(SerialNumberTest, AValueThatIsNoOpenHandleHasNone) {
    AddBridge(EUartKind::Loopback, "SN-0042");
    void* hClosed = OpenBridgeAt(0, 1);
    ASSERT_NE(hClosed, nullptr);
    m_api.pfnCloseHIDDevice(hClosed);
    for (void* hValue : {static_cast<void*>(nullptr), hClosed,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(1))}) {
        const SerialAnswer answer = AskSerial(m_api, hValue, 64);
        EXPECT_EQ(answer.nResult, 0);
        EXPECT_EQ(answer.strStored, "");
    }
}

// Every handle on a bridge tells the same number, and asking disturbs no reader.
TEST_F(SerialNumberTest, EveryHandleOnTheBridgeTellsIt) {
    AddBridge(EUartKind::Loopback, "first");
    AddBridge(EUartKind::Loopback, "second");
    for (int nPosition : {1, 0, 1}) {
        void* hHandle = OpenAt(nPosition);
        ASSERT_NE(hHandle, nullptr);
        EXPECT_EQ(AskSerial(m_api, hHandle, 64).strStored, nPosition == 0 ? "first" : "second");
    }
}

// A bridge from before the serial number request drops it as a packet it does not know,
// closing the reply socket it came with: the handle then has no number, at once.
TEST_F(SerialNumberTest, ABridgeThatDoesNotKnowTheRequestHasNone) {
    const std::string strPath = Dir() + "/bridges/old.sock";
    AddBridge(EUartKind::Loopback, "new"); // makes the folder
    const CUniqueFd fdListen = BindSocketAt(strPath, true);
    ASSERT_TRUE(fdListen.IsValid());
    std::thread oldBridge([&] {
        const CUniqueFd fdHandle(::accept4(fdListen.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        std::array<std::uint8_t, 128> packet{};
        alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
        iovec iov{packet.data(), packet.size()};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control.data();
        msg.msg_controllen = control.size();
        if (::recvmsg(fdHandle.Get(), &msg, MSG_CMSG_CLOEXEC) > 0 && msg.msg_controllen > 0) {
            int nReplyFd = -1;
            std::memcpy(&nReplyFd, CMSG_DATA(CMSG_FIRSTHDR(&msg)), sizeof(int));
            CUniqueFd(nReplyFd).Reset();
        }
    });
    // "new" sorts before "old".
    void* hHandle = OpenAt(1);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
    oldBridge.join();
    EXPECT_EQ(answer.nResult, 0);
    EXPECT_EQ(answer.strStored, "");
    // The bridges that know the request still tell it.
    EXPECT_EQ(AskSerial(m_api, OpenAt(0), 64).strStored, "new");
}

} // namespace
