// The input reports Windows' HID class driver keeps for a handle: the connection raises
// them to the most on its receive handle, whatever library opened it, shown on Wine's own
// HID mouse through a library that leaves the driver's default (PlainHidLibrary.cpp). A
// virtual bridge's named pipe is no HID handle and keeps its bridge's queue.
#include "platform/InputBuffers.h"
#include "bridge/BridgeConnection.h"
#include "platform/Module.h"
#include "platform/ReportIo.h"
#include "tests/platform/win32/MessagePipe.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <windows.h>

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

#include <optional>

namespace {

// The driver's count for a handle, none when the handle is not a HID device's.
std::optional<ULONG> InputBuffers(HANDLE hDevice) {
    ULONG nBuffers = 0;
    if (!::HidD_GetNumInputBuffers(hDevice, &nBuffers)) {
        return std::nullopt;
    }
    return nBuffers;
}

class InputBuffersTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_library.Bind(MakeModulePath(AfxGetInstanceHandle(), u"plain-hid\\Dorvel.dll")),
                  BridgeBinding::Bound);
    }

    CBridgeLibrary m_library;
};

TEST_F(InputBuffersTest, AHidHandleIsRaisedFromTheDriversDefaultToItsMost) {
    const HANDLE hMouse = m_library.OpenFirst(0);
    ASSERT_NE(hMouse, nullptr);
    EXPECT_EQ(InputBuffers(hMouse), 32u) << "the driver's default";
    EXPECT_TRUE(RaiseInputBuffers(hMouse));
    EXPECT_EQ(InputBuffers(hMouse), 512u);
    m_library.Close(hMouse);
}

TEST_F(InputBuffersTest, TheConnectionRaisesItsReceiveHandleOnly) {
    CBridgeConnection connection(m_library);
    ASSERT_TRUE(connection.Open(0));
    EXPECT_EQ(InputBuffers(connection.RxHandle()), 512u);
    // The transmit handle is never read: the driver keeps the default it was opened with.
    EXPECT_EQ(InputBuffers(connection.TxHandle()), 32u);
}

// Raising is asked of any handle; a pipe refuses it and goes on carrying reports.
TEST(InputBuffersOnPipeTest, APipeRefusesSilentlyAndStillCarriesReports) {
    CMessagePipe pipe(HandleMode::Overlapped);
    EXPECT_FALSE(RaiseInputBuffers(pipe.Handle()));
    const DataReport sent = ReportOf(ByteSequence(kMaxPayload, 0x20));
    ASSERT_TRUE(pipe.Send(AsMessage(sent)));
    CWakeEvent wake;
    DataReport report{};
    ASSERT_EQ(ReadReport(pipe.Handle(), report, wake, 1000), ReportReadResult::Read);
    EXPECT_EQ(report, sent);
}

} // namespace
