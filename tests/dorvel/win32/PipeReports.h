#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Report I/O on a bridge handle as the application does it: overlapped ReadFile and
// WriteFile of 33-byte reports, here each with a time limit so a test never hangs.

struct ReadResult {
    DWORD nError = ERROR_SUCCESS; // WAIT_TIMEOUT when nothing came in time
    std::vector<std::uint8_t> vBytes;
};
ReadResult ReadReport(void* hHandle, std::chrono::milliseconds timeout);

// ERROR_SUCCESS once the whole report is written, else the error (WAIT_TIMEOUT when the
// write was still under way at the limit).
DWORD WriteReport(void* hHandle, std::span<const std::uint8_t> report,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// An output report: report identifier 0, the payload's length, the payload, zero-filled.
std::array<std::uint8_t, 33> OutputReport(std::span<const std::uint8_t> payload);
std::array<std::uint8_t, 33> OutputReport(std::string_view text);
// The input report a handle reads for this payload.
std::vector<std::uint8_t> InputReport(std::string_view text);
