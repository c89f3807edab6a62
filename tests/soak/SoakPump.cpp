/*
 * Runs the event loop in short slices and gives up when a progress value stops changing, so a slow
 * run may take as long as it needs.
 */
#include "tests/soak/SoakPump.h"

#include "tests/gui/GuiTestSupport.h"

bool PumpWhileProgressing(const std::function<bool()>& done,
                          const std::function<std::uint64_t()>& progress,
                          std::chrono::milliseconds idle) {
    using Clock = std::chrono::steady_clock;
    std::uint64_t nLast = progress();
    Clock::time_point lastChange = Clock::now();
    for (;;) {
        // Progress is looked at between slices, so a standstill is noticed up to about 200 ms
        // late.
        if (PumpUntil(done, std::chrono::milliseconds(200))) {
            return true;
        }
        const std::uint64_t nNow = progress();
        if (nNow != nLast) {
            nLast = nNow;
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange > idle) {
            return done();
        }
    }
}

void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}
