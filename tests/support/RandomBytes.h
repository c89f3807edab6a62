#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Bytes of every value, the same for the same seed.
inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    // Not "byte": windows.h names a type so.
    for (auto& value : bytes) {
        value = static_cast<std::uint8_t>(random());
    }
    return bytes;
}
