#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A TX text for the bytes with the separators a user types: spaces, tabs, line breaks,
// lower and upper case, one or two digits, and now and then a 0x prefix.
std::u16string TypedTxText(const std::vector<std::uint8_t>& bytes);
