#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes first, first + 1, ... (count of them, wrapping at 256).
inline std::vector<std::uint8_t> ByteSequence(std::size_t count, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(first + i));
    }
    return bytes;
}
