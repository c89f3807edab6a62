#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The byte at position i of the test stream. Every byte depends on its position, so a
// byte lost, repeated or moved shows at once where it happened.
inline std::uint8_t StreamByte(std::uint64_t i) {
    std::uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return static_cast<std::uint8_t>(x);
}

// nCount bytes of the test stream from position nFirst.
inline std::vector<std::uint8_t> StreamBytes(std::uint64_t nFirst, std::size_t nCount) {
    std::vector<std::uint8_t> vBytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        vBytes[i] = StreamByte(nFirst + i);
    }
    return vBytes;
}
