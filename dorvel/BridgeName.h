#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kMaxBridgeNameLength = 64;

// A bridge's name becomes a file name in the bridges' folder on every system: 1 to 64
// letters, digits, '-', '_' and '.', not starting with '.'.
bool IsValidBridgeName(std::string_view name);
