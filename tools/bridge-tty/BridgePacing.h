#pragma once

#include <chrono>
#include <cstddef>

// The pace at which bridge-tty looks after its bridge, whatever stands in for the port.

// While the bridge is gone, it is looked for at this interval.
inline constexpr std::chrono::milliseconds kRetryInterval{500};
// Drops are told at most this often, each time with the total.
inline constexpr std::chrono::milliseconds kDropLineInterval{500};
// Input reports that may wait between the reader and the loop; the reader waits for room
// beyond it, and the bridge's own queue holds 63 more.
inline constexpr std::size_t kQueueReports = 4096;
