// GetHIDSerialNumber on virtual bridges: the name given with --serial, no number for a bridge
// without one or for a bridge older than the request, and never a byte past the buffer.

#include "tests/dorvel/BridgeFixture.h"
#include "tests/dorvel/PlantedSocket.h"

#include <array>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

using SerialNumberTest = CBridgeFixture;

// What the entry point stored and returned, with a buffer of nSize bytes inside a larger one
// filled with a mark, so that a write past nSize shows.
struct SerialAnswer {
    std::int32_t nResult = -1;
    std::string strStored;
    bool bPastTheBuffer = false;
};

constexpr char kMark = '#';

SerialAnswer AskSerial(const BridgeEntryPoints& api, void* hHandle, std::int32_t nSize) {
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

TEST_F(SerialNumberTest, IsTheNameTheBridgeWasGiven) {
    AddBridge(EUartKind::Loopback, "A1-b2.c3");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, 64);
    EXPECT_EQ(answer.nResult, 8);
    EXPECT_EQ(answer.strStored, "A1-b2.c3");
    EXPECT_FALSE(answer.bPastTheBuffer);
}

struct BufferCase {
    const char* name;
    std::int32_t nSize;
    std::int32_t nResult;
    const char* stored; // what the buffer holds up to its first NUL
};

// The serial number SN-0042 has 7 bytes and needs 8 with its NUL.
const BufferCase kBufferCases[] = {
    {"ExactlyTheTextAndItsNul", 8, 7, "SN-0042"},
    {"OneByteShort", 7, 0, ""},
    {"OneByte", 1, 0, ""},
};

class SerialBufferTest : public CBridgeFixture, public testing::WithParamInterface<BufferCase> {};

TEST_P(SerialBufferTest, StoresTheWholeNumberOrAnEmptyText) {
    AddBridge(EUartKind::Loopback, "SN-0042");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer answer = AskSerial(m_api, hHandle, GetParam().nSize);
    EXPECT_EQ(answer.nResult, GetParam().nResult);
    EXPECT_EQ(answer.strStored, GetParam().stored);
    EXPECT_FALSE(answer.bPastTheBuffer);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialBufferTest, testing::ValuesIn(kBufferCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SerialNumberTest, NoBufferIsTouched) {
    AddBridge(EUartKind::Loopback, "SN-0042");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const SerialAnswer zero = AskSerial(m_api, hHandle, 0);
    EXPECT_EQ(zero.nResult, 0);
    EXPECT_FALSE(zero.bPastTheBuffer);
    EXPECT_EQ(AskSerial(m_api, hHandle, -5).nResult, 0);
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
