#include "platform/InputBuffers.h"

namespace {

using namespace std::chrono_literals;

// A hidraw node's ring of 64 reports keeps one free to tell full from empty: it holds 63,
// and a virtual bridge's handle as many. 63 ms of a full-speed bridge.
constexpr std::chrono::milliseconds kBufferLasts{kNodeInputReports};
// A stream of 1,000 reports a second then wakes the reader 100 times a second, ten reports
// a wake-up.
constexpr std::chrono::milliseconds kPause = 10ms;
// How much longer than its pause the reader is away: poll's timeout runs over by the
// thread's timer slack, 50 us, and the scheduler wakes the thread within well under a
// millisecond more.
constexpr std::chrono::milliseconds kTimerSlack = 1ms;
// The margin: 63 - 10 - 1 = 52 ms. A pause of 30 ms left 32 ms, and a process stopped for
// 40 ms lost reports.
static_assert(kBufferLasts - kPause - kTimerSlack >= 50ms);

} // namespace

bool RaiseInputBuffers(HANDLE /*hDevice*/) {
    // A hidraw node's queue is fixed in the kernel.
    return false;
}

std::chrono::milliseconds ReaderPause() {
    return kPause;
}

std::size_t InputBufferReports(HANDLE) {
    // hidraw's ring has a fixed size, and a virtual bridge's socket is its model.
    return kNodeInputReports;
}
