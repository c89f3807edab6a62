#pragma once

#include <chrono>

// The pace at which bridge-tty looks after its bridge, whatever stands in for the port.

// While the bridge is gone, it is looked for at this interval.
inline constexpr std::chrono::milliseconds kRetryInterval{500};
// Drops are told at most this often, each time with the total.
inline constexpr std::chrono::milliseconds kDropLineInterval{500};
