#pragma once

#include "platform/DataReport.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What one input report does to the RX list: the lines it completes, in order, and the
// new last line. An empty tail means the last line stays as it is (empty).
struct RxFormatResult {
    std::vector<std::u16string> completedLines;
    std::u16string tail;
};

// Appends the payload to the RX list's last line (the tail) as "%02X " tokens. A line is
// complete when it reaches 96 characters, 32 tokens, counted from the tail's own length.
RxFormatResult FormatRxPayload(std::u16string_view tail, std::span<const std::uint8_t> payload);

// The payload bytes of an input report: bytes 2 onwards, as many as byte 1 says. A length
// above 31 lies outside the format; it is cut to 31 so that nothing past the report's
// 33 bytes is ever read.
std::span<const std::uint8_t> RxPayloadOf(const DataReport& report);
