#pragma once

#include <cstdint>
#include <vector>

// A picture as three bytes a pixel (red, green, blue), rows from the top.
struct RgbImage {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint8_t> vRgb;

    // 0xRRGGBB of the pixel at (x, y).
    std::uint32_t Pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) +
                               static_cast<std::size_t>(x)) *
                              3;
        return (std::uint32_t{vRgb[i]} << 16) | (std::uint32_t{vRgb[i + 1]} << 8) | vRgb[i + 2];
    }
};
