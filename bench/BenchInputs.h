#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Inputs of a given size in bytes, the same on every run.

// A TX text as typed or loaded: hexadecimal tokens of one to four characters, some lower
// case or with a sign or prefix, separated by spaces, tabs and line breaks.
std::u16string MakeTxText(std::size_t size);

// The lines of a TX file of about size bytes, 16 tokens to a line in the file's own layout.
std::vector<std::u16string> MakeTxFileLines(std::size_t size);

// Received bytes.
std::vector<std::uint8_t> MakeRxBytes(std::size_t size);
