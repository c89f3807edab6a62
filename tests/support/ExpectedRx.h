#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the RX list should show for a stream of received bytes, formatted here with
// snprintf (HexTokens.h), independently of the program: "%02X " a byte, 32 bytes to a line, and the
// line that the next byte goes into last (empty after a full line).
std::vector<std::u16string> ExpectedRxLines(const std::vector<std::uint8_t>& bytes);
// Those lines as a copy or a hex-text save gives them, each followed by a line feed.
std::string ExpectedRxText(const std::vector<std::uint8_t>& bytes);
