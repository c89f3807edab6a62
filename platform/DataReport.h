#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The bridge's data report, the same in both directions: byte 0 the report identifier
// (0 on output, never examined on input), byte 1 the payload length, bytes 2 to 32 the
// payload. Bytes after the last payload byte carry nothing.
inline constexpr std::size_t kDataReportSize = 33;
inline constexpr std::size_t kMaxPayload = 31;

using DataReport = std::array<std::uint8_t, kDataReportSize>;
