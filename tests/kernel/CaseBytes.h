#pragma once

#include "platform/DataReport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes of both systems' guest cases.

// Counting bytes 0, 1, 2, ... (mod 256) from nFirst: every position tells its own.
std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst = 0);

// The payload of an input report (report byte 1 tells its length).
std::vector<std::uint8_t> ReportPayload(const DataReport& report);

// The TX text of the bytes, as the user would type it.
std::u16string TxText(const std::vector<std::uint8_t>& vBytes);

// Bytes as one word of lower-case hexadecimal digits, two a byte, as uhid-bridges and its
// clients pass them; nullopt for a word that is not one.
std::string HexWord(const std::vector<std::uint8_t>& vBytes);
std::optional<std::vector<std::uint8_t>> ParseHexWord(const std::string& strWord);
