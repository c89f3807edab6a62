#pragma once

#include <vector>

// The value below which the given fraction of the values lie (0.5: the median, 1: the
// largest); NaN when there are none.
double Percentile(std::vector<double> values, double fraction);
