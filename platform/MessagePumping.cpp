#include "platform/Messages.h"

#include <atomic>
#include <system_error>
#include <thread>

// The waits of the UI thread, the same on every system: rounds of the system's own
// message pumping (Messages.cpp of each window part).

void PumpMessagesRound() {
    PumpMessagesWaiting(kWaitSliceMs);
}

bool PumpMessagesUntil(const std::function<bool()>& fnDone, const std::function<bool()>& fnGoOn) {
    while (!fnDone()) {
        if (fnGoOn && !fnGoOn()) {
            return false;
        }
        PumpMessagesRound();
    }
    return true;
}

void RunPumpingMessages(const std::function<void()>& fnWork) {
    std::atomic<bool> bDone{false};
    std::jthread worker;
    try {
        worker = std::jthread([&] {
            fnWork();
            bDone.store(true, std::memory_order_release);
            WakeUiThread();
        });
    } catch (const std::system_error&) {
        fnWork();
        return;
    }
    PumpMessagesUntil([&] { return bDone.load(std::memory_order_acquire); });
}
