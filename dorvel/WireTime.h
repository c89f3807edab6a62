#pragma once

#include "bridge/UartConfigReport.h"

#include <chrono>

// Start bit, the data bits, the parity bit if any and the stop bits.
int WireBitsPerByte(const UartSettings& settings);
// How long one byte takes on the wire at these settings.
std::chrono::nanoseconds WireByteTime(const UartSettings& settings);
