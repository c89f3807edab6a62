/*
 * Serialises a picture into PNG bytes in memory, then writes them to disk in one go. PngBytes
 * gathers the header fields and the filtered rows in vectors of their own, because PutChunk puts a
 * chunk's length before its data and the checksum after it. The rows pass through StoredZlib on
 * the way, which frames them in blocks and adds a checksum over the raw bytes. Everything is
 * appended to one growing vector, so the order of the calls is the order in the file.
 */
#include "tests/shots/win32/PngFile.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

// The CRC-32 of ISO 3309 that every PNG chunk ends with.
std::uint32_t Crc32(const std::uint8_t* pData, std::size_t nSize, std::uint32_t nCrc) {
    // Built once, on the first call: entry n is what eight shifts of the reflected polynomial make
    // of byte n, so the loop below handles a whole byte a step.
    static const std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }();
    for (std::size_t i = 0; i < nSize; ++i) {
        nCrc = kTable[(nCrc ^ pData[i]) & 0xFF] ^ (nCrc >> 8);
    }
    return nCrc;
}

void PutBigEndian(std::vector<std::uint8_t>& vOut, std::uint32_t nValue) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        vOut.push_back(static_cast<std::uint8_t>(nValue >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& vOut, const char (&type)[5],
              const std::vector<std::uint8_t>& vData) {
    PutBigEndian(vOut, static_cast<std::uint32_t>(vData.size()));
    const std::size_t nStart = vOut.size();
    // type + 4 leaves out the literal's terminating zero.
    vOut.insert(vOut.end(), type, type + 4);
    vOut.insert(vOut.end(), vData.begin(), vData.end());
    // The CRC covers type and data but not the length, hence nStart is taken after the length.
    // Crc32 neither presets nor inverts its value, so both are done here.
    PutBigEndian(vOut,
                 Crc32(vOut.data() + nStart, vOut.size() - nStart, 0xFFFFFFFFU) ^ 0xFFFFFFFFU);
}

// A zlib stream of the bytes in stored blocks of at most 65535 bytes, with its Adler-32.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& vRaw) {
    constexpr std::size_t kBlock = 65535;
    std::vector<std::uint8_t> vOut{0x78, 0x01};
    std::size_t nDone = 0;
    // The test comes last so that empty input still yields one final block, of length 0. 70,000
    // bytes give blocks of 65,535 and 4,465, the second flagged as last.
    do {
        const std::size_t nLength = std::min(kBlock, vRaw.size() - nDone);
        const bool bLast = nDone + nLength == vRaw.size();
        vOut.push_back(bLast ? 1 : 0);
        const auto nLen = static_cast<std::uint16_t>(nLength);
        const auto nNotLen = static_cast<std::uint16_t>(~nLen);
        // Length and complement go low byte first, unlike PNG's own numbers: 7 becomes 07 00 F8
        // FF.
        vOut.insert(vOut.end(),
                    {static_cast<std::uint8_t>(nLen), static_cast<std::uint8_t>(nLen >> 8),
                     static_cast<std::uint8_t>(nNotLen), static_cast<std::uint8_t>(nNotLen >> 8)});
        vOut.insert(vOut.end(), vRaw.begin() + static_cast<std::ptrdiff_t>(nDone),
                    vRaw.begin() + static_cast<std::ptrdiff_t>(nDone + nLength));
        nDone += nLength;
    } while (nDone < vRaw.size());
    // Reducing both sums at every byte keeps them below 65521, so neither overflows. A single byte
    // 0xFF gives a = 256 and b = 256, stored as 01 00 01 00.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : vRaw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(vOut, (b << 16) | a);
    return vOut;
}

} // namespace

std::vector<std::uint8_t> PngBytes(const RgbImage& image) {
    std::vector<std::uint8_t> vOut{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> vHeader;
    PutBigEndian(vHeader, static_cast<std::uint32_t>(image.nWidth));
    PutBigEndian(vHeader, static_cast<std::uint32_t>(image.nHeight));
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    vHeader.insert(vHeader.end(), {8, 2, 0, 0, 0});
    PutChunk(vOut, "IHDR", vHeader);

    // Each row is preceded by its filter type, 0: none.
    const std::size_t nRow = static_cast<std::size_t>(image.nWidth) * 3;
    std::vector<std::uint8_t> vRaw;
    vRaw.reserve((nRow + 1) * static_cast<std::size_t>(image.nHeight));
    for (int y = 0; y < image.nHeight; ++y) {
        vRaw.push_back(0);
        // vRgb must hold nWidth * nHeight * 3 bytes; the iterators are not checked against its
        // end.
        const auto row =
            image.vRgb.begin() + static_cast<std::ptrdiff_t>(nRow * static_cast<std::size_t>(y));
        vRaw.insert(vRaw.end(), row, row + static_cast<std::ptrdiff_t>(nRow));
    }
    PutChunk(vOut, "IDAT", StoredZlib(vRaw));
    PutChunk(vOut, "IEND", {});
    return vOut;
}

bool WritePngFile(const std::filesystem::path& path, const RgbImage& image, std::string& strError) {
    const std::vector<std::uint8_t> vBytes = PngBytes(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(vBytes.data()),
               static_cast<std::streamsize>(vBytes.size()));
    // Closing flushes what is still buffered, so the one test below catches a failed open, write
    // or flush.
    file.close();
    if (!file) {
        strError = "cannot write " + path.string();
        return false;
    }
    return true;
}
