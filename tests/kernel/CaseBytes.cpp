#include "tests/kernel/CaseBytes.h"

#include "transfer/HexText.h"

#include <algorithm>

std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst) {
    std::vector<std::uint8_t> vBytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        vBytes[i] = static_cast<std::uint8_t>(nFirst + i);
    }
    return vBytes;
}

std::vector<std::uint8_t> ReportPayload(const DataReport& report) {
    const std::size_t nLength = std::min<std::size_t>(report[1], report.size() - 2);
    return {report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(nLength)};
}

std::u16string TxText(const std::vector<std::uint8_t>& vBytes) {
    std::u16string text;
    for (const std::uint8_t nByte : vBytes) {
        AppendHexToken(text, nByte);
    }
    return text;
}
