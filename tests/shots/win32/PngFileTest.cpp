// PngBytes against files made and decoded by Python's zlib, which checks the stored blocks,
// the Adler-32 and the chunks' CRC-32 independently of ours.
#include "tests/shots/win32/PngFile.h"

#include <gtest/gtest.h>

namespace {

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& vBytes, std::size_t nAt) {
    return (std::uint32_t{vBytes[nAt]} << 24) | (std::uint32_t{vBytes[nAt + 1]} << 16) |
           (std::uint32_t{vBytes[nAt + 2]} << 8) | vBytes[nAt + 3];
}

TEST(PngFile, ARedAndABluePixelMakeTheFileZlibAccepts) {
    const RgbImage image{2, 1, {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}};
    const std::vector<std::uint8_t> vExpected{
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B,
        0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x07,
        0x00, 0xF8, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x07, 0x00, 0x01, 0xFF, 0x55,
        0x36, 0xBA, 0xC7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(PngBytes(image), vExpected);
}

// 300 x 100 pixels are 90,100 bytes with the rows' filter bytes: a full stored block of
// 65,535 bytes and a last one of 24,565.
TEST(PngFile, APictureOverOneStoredBlockIsSplitAndSummedWhole) {
    RgbImage image{300, 100, {}};
    for (int y = 0; y < image.nHeight; ++y) {
        for (int x = 0; x < image.nWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                image.vRgb.push_back(static_cast<std::uint8_t>(x * 7 + y * 3 + c));
            }
        }
    }
    const std::vector<std::uint8_t> vBytes = PngBytes(image);
    ASSERT_EQ(vBytes.size(), 90173U);
    // The signature, IHDR's 25 bytes, then IDAT's length and type, and the zlib header.
    constexpr std::size_t kFirstBlock = 8 + 25 + 8 + 2;
    const std::vector<std::uint8_t> vFirst(vBytes.begin() + kFirstBlock,
                                           vBytes.begin() + kFirstBlock + 5);
    EXPECT_EQ(vFirst, (std::vector<std::uint8_t>{0x00, 0xFF, 0xFF, 0x00, 0x00}));
    constexpr std::size_t kLastBlock = kFirstBlock + 5 + 65535;
    const std::vector<std::uint8_t> vLast(vBytes.begin() + kLastBlock,
                                          vBytes.begin() + kLastBlock + 5);
    EXPECT_EQ(vLast, (std::vector<std::uint8_t>{0x01, 0xF5, 0x5F, 0x0A, 0xA0}));
    // Before IEND's 12 bytes: the Adler-32 of the rows, then IDAT's CRC-32.
    EXPECT_EQ(BigEndianAt(vBytes, vBytes.size() - 20), 0x8851B7F3U);
    EXPECT_EQ(BigEndianAt(vBytes, vBytes.size() - 16), 0xDB4B1B36U);
}

} // namespace
