#pragma once

#include "platform/DataReport.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A data report of the given payload: identifier 0, the payload's length, the payload,
// then zero bytes.
inline DataReport ReportOf(const std::vector<std::uint8_t>& payload) {
    DataReport report{};
    report[1] = static_cast<std::uint8_t>(payload.size());
    for (std::size_t i = 0; i < payload.size() && i + 2 < report.size(); ++i) {
        report[i + 2] = payload[i];
    }
    return report;
}

// The bytes first, first + 1, ... (count of them, wrapping at 256).
inline std::vector<std::uint8_t> ByteSequence(std::size_t count, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(first + i));
    }
    return bytes;
}

// The bytes as the C library's printf writes each with "%02X ", one after the other: a
// reference for the expected text made apart from the code that formats it.
inline std::u16string HexTokensOf(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    for (const std::uint8_t b : bytes) {
        std::array<char, 4> token{};
        std::snprintf(token.data(), token.size(), "%02X ", static_cast<unsigned int>(b));
        text.append(token.begin(), token.end() - 1);
    }
    return text;
}
