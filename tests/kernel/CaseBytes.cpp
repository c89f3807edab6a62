/*
 * Makes the byte patterns of the guest cases and converts them between reports, TX text and
 * hexadecimal words. HexWord and ParseHexWord are inverses, so bytes passed as a word come back
 * unchanged.
 */
#include "tests/kernel/CaseBytes.h"

#include "transfer/HexText.h"

#include <algorithm>

std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst) {
    std::vector<std::uint8_t> vBytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        // The cast keeps the low eight bits: from nFirst 250, the seventh byte is 0.
        vBytes[i] = static_cast<std::uint8_t>(nFirst + i);
    }
    return vBytes;
}

std::vector<std::uint8_t> ReportPayload(const DataReport& report) {
    // A length byte beyond the report's room is cut to size() - 2, so the copy never runs past the
    // end.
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

std::string HexWord(const std::vector<std::uint8_t>& vBytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string strWord;
    for (const std::uint8_t nByte : vBytes) {
        strWord += kDigits[nByte >> 4];
        strWord += kDigits[nByte & 15];
    }
    return strWord;
}

std::optional<std::vector<std::uint8_t>> ParseHexWord(const std::string& strWord) {
    const auto digit = [](char c) {
        // Upper-case digits give -1 too, so "A7" is refused.
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    // An empty word passes and gives an empty vector, not nullopt.
    if (strWord.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> vBytes;
    for (std::size_t i = 0; i < strWord.size(); i += 2) {
        const int nHigh = digit(strWord[i]);
        const int nLow = digit(strWord[i + 1]);
        if (nHigh < 0 || nLow < 0) {
            return std::nullopt;
        }
        // "a7" gives 10 * 16 + 7 = 167.
        vBytes.push_back(static_cast<std::uint8_t>(nHigh * 16 + nLow));
    }
    return vBytes;
}
