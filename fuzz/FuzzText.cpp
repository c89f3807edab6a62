/*
 * Maps each fuzz byte to one UTF-16 code unit, either its own value or an entry of a fixed table.
 */
#include "fuzz/FuzzText.h"

#include <array>

namespace {

constexpr std::array<char16_t, 32> kOutsideLatin1{
    u'\u1680', u'\u2000',        u'\u2001',        u'\u2002', u'\u2003', u'\u2004', u'\u2005',
    u'\u2006', u'\u2007',        u'\u2008',        u'\u2009', u'\u200A', u'\u2028', u'\u2029',
    u'\u202F', u'\u205F',        u'\u3000',        u'\u200B', u'\u180E', u'\uFEFF', u'\u00FF',
    u'\u0100', u'\u0130',        u'\u017F',        u'\u212A', u'\uFF10', u'\uFF21', u'\u0660',
    u'\u00E9', char16_t{0xD800}, char16_t{0xDC00}, u'\uFFFF'};

// The 32 entries match 0xE0 to 0xFF exactly: 0xE0 picks index 0, 0xFF index 31.
constexpr std::uint8_t kFirstPicked = 0xE0;

} // namespace

std::u16string FuzzText(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        text.push_back(byte < kFirstPicked ? char16_t{byte} : kOutsideLatin1[byte - kFirstPicked]);
    }
    return text;
}
