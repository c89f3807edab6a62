/*
 * Picks a value by rank from a sorted copy, without interpolating.
 */
#include "bench/Percentile.h"

#include <algorithm>
#include <limits>

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::sort(values.begin(), values.end());
    // Rounds down: 0.99 of ten values gives 8.91, so index 8.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}
