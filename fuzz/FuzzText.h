#pragma once

#include <cstdint>
#include <span>
#include <string>

// Turns fuzz bytes into TX text, one character per byte, so that the characters that
// matter to the tokenizer and the parser are one mutation away: bytes below 0x80 are
// ASCII as they are, 0x80 to 0xDF are the Latin-1 characters of that code (the no-break
// space and U+0085 among them), and 0xE0 to 0xFF pick from Unicode whitespace and its
// near misses: separators, lone surrogates, full-width digits, letters that upper-case
// outside ASCII.
std::u16string FuzzText(std::span<const std::uint8_t> bytes);
