/*
 * Checks that handles are independent of each other: two on one bridge each receive the whole
 * input, and closing one leaves the other usable. Values the library never gave out must be
 * refused without touching the descriptors they happen to name.
 */
#include "platform/posix/HandleFd.h"
#include "tests/dorvel/BridgeFixture.h"
#include "tests/dorvel/ReportIo.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class HandleTest : public CBridgeFixture {};

TEST_F(HandleTest, TwoHandlesOnOneBridgeBothReceiveEveryInputReport) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Pty);
    void* hFirst = OpenAt(0);
    void* hSecond = OpenAt(0);
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hSecond, nullptr);
    ASSERT_NE(hFirst, hSecond);
    // Waits for both opens before writing, because a report sent while the bridge knew only one
    // handle would never reach the other.
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    const CUniqueFd fdPty(::open(bridge.UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    const std::vector<std::uint8_t> vBytes = CountingBytes(100);
    WriteAll(fdPty.Get(), vBytes);
    EXPECT_EQ(ReadPayload(HandleFd(hFirst), vBytes.size(), 2s), vBytes);
    EXPECT_EQ(ReadPayload(HandleFd(hSecond), vBytes.size(), 2s), vBytes);
}

TEST_F(HandleTest, ClosingOneHandleLeavesTheOtherWorking) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Loopback);
    void* hFirst = OpenAt(0);
    void* hSecond = OpenAt(0);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hFirst), 1);
    // The bridge has now handled the close, so the exchange below runs with one handle left.
    ASSERT_TRUE(bridge.WaitForEvent("close"));
    const std::vector<std::uint8_t> vBytes{0x11, 0x22, 0x33};
    ASSERT_TRUE(SendReport(HandleFd(hSecond), MakeOutputReport(vBytes)));
    EXPECT_EQ(ReadPayload(HandleFd(hSecond), vBytes.size(), 2s), vBytes);
}

TEST_F(HandleTest, ValuesThatAreNoHandleAreRefused) {
    EXPECT_EQ(m_api.pfnCloseHIDDevice(nullptr), 0);
    // Standard input is open, but the library never handed it out.
    EXPECT_EQ(m_api.pfnCloseHIDDevice(reinterpret_cast<void*>(std::intptr_t{0})), 0);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(reinterpret_cast<void*>(std::intptr_t{2})), 0);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(reinterpret_cast<void*>(std::intptr_t{-1})), 0);
    // Standard error is still open, so the refused close of 2 did not close it.
    EXPECT_GE(::fcntl(2, F_GETFD), 0);
}

} // namespace
