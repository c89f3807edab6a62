/*
 * Cuts received bytes into the lines a test expects, and builds the expected text from those same
 * lines.
 */
#include "tests/support/ExpectedRx.h"

#include "tests/support/HexTokens.h"

#include <algorithm>

std::vector<std::u16string> ExpectedRxLines(const std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kLineBytes = 32;
    std::vector<std::u16string> lines;
    for (std::size_t nFirst = 0;; nFirst += kLineBytes) {
        const std::size_t nEnd = std::min(nFirst + kLineBytes, bytes.size());
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(nFirst);
        lines.push_back(HexTokensOf({first, bytes.begin() + static_cast<std::ptrdiff_t>(nEnd)}));
        // Only a short line ends the loop, so 64 bytes give two full lines and an empty third, and
        // nFirst never passes the end.
        if (nEnd - nFirst < kLineBytes) {
            return lines;
        }
    }
}

std::string ExpectedRxText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::u16string& line : ExpectedRxLines(bytes)) {
        // Narrowing each char16_t to char loses nothing: hex digits and spaces are ASCII.
        text.append(line.begin(), line.end());
        text += '\n';
    }
    return text;
}
