#include "transfer/HexToken.h"

#include <cstddef>

namespace {

// The value of an ASCII hexadecimal digit, or -1 for any other character.
int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

char16_t ToUpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

} // namespace

std::optional<std::uint32_t> ParseHexToken(std::u16string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == u'+' || token[i] == u'-')) {
        negative = token[i] == u'-';
        ++i;
    }
    // The prefix is taken even when no digit follows it; the token then fails below.
    if (i + 1 < token.size() && token[i] == u'0' &&
        (token[i + 1] == u'X' || token[i + 1] == u'x')) {
        i += 2;
    }
    std::uint32_t value = 0;
    bool hasDigit = false;
    for (; i < token.size(); ++i) {
        const int digit = HexDigitValue(token[i]);
        if (digit < 0) {
            // The first other character ends the number without refusing it: "12G4" gives 0x12,
            // while "G4" stops before any digit and fails below.
            break;
        }
        // Unsigned arithmetic drops the high digits on overflow: "123456789" gives 0x23456789.
        value = value * 16u + static_cast<std::uint32_t>(digit);
        hasDigit = true;
    }
    if (!hasDigit) {
        return std::nullopt;
    }
    // Subtracting from unsigned zero wraps, so "-1" gives 0xFFFFFFFF, whose low byte is 0xFF.
    return negative ? 0u - value : value;
}

void AppendUpperCaseAscii(std::u16string& text, std::u16string_view source) {
    const std::size_t start = text.size();
    text.append(source);
    for (std::size_t i = start; i < text.size(); ++i) {
        text[i] = ToUpperAscii(text[i]);
    }
}
