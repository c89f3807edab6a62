// GetHIDSerialNumber on Linux's virtual bridges: none for a bridge older than the request.
// What holds on every system is in SerialNumberCases.cpp.

#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/PlantedSocket.h"
#include "tests/support/SerialAnswer.h"

#include <array>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

using SerialNumberTest = CBridgeFixture;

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
    const SerialAnswer answer = AskSerial(m_api.pfnGetHIDSerialNumber, hHandle, 64);
    oldBridge.join();
    EXPECT_EQ(answer.nResult, 0);
    EXPECT_EQ(answer.strStored, "");
    // The bridges that know the request still tell it.
    EXPECT_EQ(AskSerial(m_api.pfnGetHIDSerialNumber, OpenAt(0), 64).strStored, "new");
}

} // namespace
