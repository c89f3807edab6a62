#include "dorvel/BridgeName.h"

#include <algorithm>
#include <cstddef>

bool IsValidBridgeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxBridgeNameLength || name.front() == '.') {
        return false;
    }
    return std::ranges::all_of(name, [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_' || ch == '.';
    });
}
