/*
 * Formats received bytes as the RX list's lines, and joins those lines into one text.
 */
#include "tests/support/ExpectedRx.h"

#include <cstdio>

std::vector<std::u16string> ExpectedRxLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::u16string> lines{u""};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char token[4];
        std::snprintf(token, sizeof token, "%02X ", bytes[i]);
        lines.back().append(token, token + 3);
        // 32 tokens of 3 characters make 96, so exactly 32 bytes give two lines, the second empty.
        if (lines.back().size() == 96) {
            lines.emplace_back();
        }
    }
    return lines;
}

std::string ExpectedRxText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::u16string& line : ExpectedRxLines(bytes)) {
        text.append(line.begin(), line.end());
        text += '\n';
    }
    return text;
}
