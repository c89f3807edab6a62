#pragma once

#include <chrono>

// The pace at which bridge-tty looks after its bridge, whatever stands in for the port.

// While the bridge is gone, it is looked for at this interval.
inline constexpr std::chrono::milliseconds kRetryInterval{500};
// Drops are told at most this often, each time with the total.
inline constexpr std::chrono::milliseconds kDropLineInterval{500};
// The reader's pause between two wake-ups in a steady stream (CStreamPacing): a stream at
// 115200 baud costs a few hundred wake-ups a second instead of a thousand, and a byte of it
// waits at most this long more. Single bytes and short answers are not held back. A node
// holds 63 ms of a full-speed bridge's reports meanwhile.
inline constexpr std::chrono::milliseconds kStreamPause{8};
