#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads a TX token as swscanf reads "%x" into an unsigned 32-bit value: an optional sign,
// an optional 0X or 0x prefix, then the longest run of ASCII hexadecimal digits; the rest
// of the token is ignored. Digits accumulate modulo 2^32 and a minus sign negates modulo
// 2^32. Without a digit in the run the token does not parse: a bare "0X", a lone sign and
// the empty token give nothing. A "0" not followed by X is a digit itself.
// No leading whitespace is skipped: tokens come from NextToken, which trims it.
std::optional<std::uint32_t> ParseHexToken(std::u16string_view token);

// Appends source to text with a to z upper-cased and every other character, non-ASCII
// letters included, as it is.
void AppendUpperCaseAscii(std::u16string& text, std::u16string_view source);
