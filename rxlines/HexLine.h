#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Received bytes as the RX list shows them: each byte a token of two uppercase hexadecimal
// digits and a space, "%02X ". Header only, so that the pure operations, the line store and
// the window parts write and read the tokens alike without linking each other.

inline constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Appends one byte as "%02X ". Text is a UTF-16 string or an 8-bit one.
template <class String> void AppendHexToken(String& text, std::uint8_t byte) {
    using Char = typename String::value_type;
    text.push_back(static_cast<Char>(kHexDigits[byte >> 4]));
    text.push_back(static_cast<Char>(kHexDigits[byte & 0x0F]));
    text.push_back(static_cast<Char>(u' '));
}

// The bytes of a line of "%02X " tokens and nothing else, written into bytes; their
// number, or nothing when the line holds anything else or more tokens than bytes has room
// for. Only what AppendHexToken writes is taken: lower-case digits or another separator
// make the line plain text.
inline std::optional<std::size_t> ParseHexLine(std::u16string_view text,
                                               std::span<std::uint8_t> bytes) {
    const auto digit = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') {
            return c - u'0';
        }
        if (c >= u'A' && c <= u'F') {
            return c - u'A' + 10;
        }
        return -1;
    };
    if (text.size() % 3 != 0 || text.size() / 3 > bytes.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0 || text[i + 2] != u' ') {
            return std::nullopt;
        }
        bytes[i / 3] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return text.size() / 3;
}
