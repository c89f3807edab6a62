// Handles on Linux's virtual bridges: two handles fed from a pseudo-terminal, and open
// descriptors that are no handle. What holds on every system is in HandleCases.cpp.

#include "platform/posix/HandleFd.h"
#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

using HandleTest = CBridgeFixture;

TEST_F(HandleTest, TwoHandlesOnOneBridgeBothReceiveEveryInputReport) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Pty);
    void* hFirst = OpenAt(0);
    void* hSecond = OpenAt(0);
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hSecond, nullptr);
    ASSERT_NE(hFirst, hSecond);
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    const CUniqueFd fdPty(::open(bridge.UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    const std::vector<std::uint8_t> vBytes = CountingBytes(100);
    WriteAll(fdPty.Get(), vBytes);
    EXPECT_EQ(ReadPayload(HandleFd(hFirst), vBytes.size(), 2s), vBytes);
    EXPECT_EQ(ReadPayload(HandleFd(hSecond), vBytes.size(), 2s), vBytes);
}

TEST_F(HandleTest, DescriptorsTheLibraryNeverHandedOutAreRefused) {
    // Standard input is open, but the library never handed it out.
    EXPECT_EQ(m_api.pfnCloseHIDDevice(reinterpret_cast<void*>(std::intptr_t{0})), 0);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(reinterpret_cast<void*>(std::intptr_t{2})), 0);
    EXPECT_GE(::fcntl(2, F_GETFD), 0);
}

} // namespace
