#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The bytes as the C library's printf writes each with "%02X ", one after the other: a
// reference for the expected text made apart from the code that formats it.
inline std::u16string HexTokensOf(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    text.reserve(3 * bytes.size());
    for (const std::uint8_t b : bytes) {
        std::array<char, 4> token{};
        std::snprintf(token.data(), token.size(), "%02X ", static_cast<unsigned int>(b));
        text.append(token.begin(), token.end() - 1);
    }
    return text;
}
