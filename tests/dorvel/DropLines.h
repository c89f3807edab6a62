#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// The sums of a bridge's "dropped N on handle K" lines, by handle; a drop line that names
// no handle counts under 0.
using Drops = std::map<std::uint64_t, std::uint64_t>;

// Adds a drop line's count to drops; false for a line that is none.
inline bool AddDropLine(const std::string& strLine, Drops& drops) {
    unsigned long long nDrops = 0;
    unsigned long long nHandle = 0;
    int nEnd = 0;
    const int nFields =
        std::sscanf(strLine.c_str(), "dropped %llu on handle %llu%n", &nDrops, &nHandle, &nEnd);
    if (nFields != 1 && !(nFields == 2 && static_cast<std::size_t>(nEnd) == strLine.size())) {
        return false;
    }
    drops[nHandle] += nDrops;
    return true;
}

// The drops in all.
inline std::uint64_t DropSum(const Drops& drops) {
    std::uint64_t nSum = 0;
    for (const auto& [nHandle, nCount] : drops) {
        nSum += nCount;
    }
    return nSum;
}
