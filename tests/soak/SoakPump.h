#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Runs the Qt event loop until done holds, for as long as progress keeps changing: a run
// that stands still for idle has hung. Returns done's last value.
bool PumpWhileProgressing(const std::function<bool()>& done,
                          const std::function<std::uint64_t()>& progress,
                          std::chrono::milliseconds idle = std::chrono::seconds(30));

// Runs the Qt event loop for the given time.
void PumpFor(std::chrono::milliseconds duration);
