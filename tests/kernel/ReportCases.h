#pragma once

#include <cstddef>

// The cases of reports that both systems' guest tests run through their bridges: the
// hidraw half of libDorvel.so on Linux, Dorvel.dll under Wine's HID stack on Windows.

// A start's UART settings, by their indexes in the dialog's lists.
struct FeatureCase {
    const char* name;
    int nBaudIndex;
    int nStopBitsIndex;
    int nParityIndex;
};

inline constexpr FeatureCase kFeatureCases[] = {
    {"FirstSettings", 0, 0, 0},
    {"FastestTwoStopBitsEven", 4, 1, 2},
    {"MiddleOneStopBitOdd", 2, 0, 1},
};

// Bytes that Write TX sends, as output reports of up to 31 bytes each.
struct OutputCase {
    const char* name;
    std::size_t nBytes;
};

inline constexpr OutputCase kOutputCases[] = {
    {"OnePartial", 5},        {"OneFull", 31},  {"ThreeFull", 93},
    {"FullThenPartial", 100}, {"TenFull", 310},
};

// Bytes that the bridge receives on its UART, as input reports of up to 31 bytes each.
struct InputCase {
    const char* name;
    std::size_t nBytes;
};

inline constexpr InputCase kInputCases[] = {
    {"OneByte", 1},    {"FullReport", 31},    {"FullThenPartial", 45},
    {"FourFull", 124}, {"SevenReports", 200},
};
