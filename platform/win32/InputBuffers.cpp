#include "platform/InputBuffers.h"
#include "platform/ReportIo.h"

#include <windows.h>

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

namespace {

using namespace std::chrono_literals;

// The most input reports the HID class driver keeps for a handle; 32 unless asked.
constexpr ULONG kInputBuffers = 512;
// 512 ms of a full-speed bridge.
constexpr std::chrono::milliseconds kBufferLasts = 512ms;
// A stream of 1,000 reports a second then wakes the reader about 25 times a second.
constexpr std::chrono::milliseconds kPause = 30ms;
// How much longer than its pause the reader is away: a timed wait ends on a timer tick,
// 15.6 ms apart unless a program asks for finer ones, so it lasts up to a tick more than
// asked, and the woken thread runs within about a millisecond more.
constexpr std::chrono::milliseconds kTimerSlack = 1ms + 16ms;
// The margin: 512 - 30 - 17 = 465 ms. With the driver's 32 reports, the same pause left
// none. A virtual bridge's named pipe keeps 63 reports, as a hidraw node: a virtual bridge
// at a real one's rate leaves the reader 16 ms there.
static_assert(kBufferLasts - kPause - kTimerSlack >= 300ms);
static_assert(kBufferLasts.count() == kInputBuffers);

} // namespace

bool RaiseInputBuffers(HANDLE hDevice) {
    // hid.dll asks the handle's driver; a handle that is not a HID device's refuses.
    return ::HidD_SetNumInputBuffers(hDevice, kInputBuffers) != FALSE;
}

std::chrono::milliseconds ReaderPause() {
    return kPause;
}

std::size_t InputBufferReports(HANDLE hDevice) {
    // A virtual bridge's pipe holds what its bridge queues, modelled on a hidraw node.
    if (IsMessageHandle(hDevice)) {
        return kNodeInputReports;
    }
    // The HID class driver's count for this handle: 32 unless it was raised.
    ULONG nBuffers = 0;
    if (!::HidD_GetNumInputBuffers(hDevice, &nBuffers)) {
        return 0;
    }
    return nBuffers;
}
