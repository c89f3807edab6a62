#pragma once

#include "bridge/UartConfigReport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What GetFeature of a bound library (api) gives on hHandle into a buffer of a whole
// configuration report: as many bytes as it says it stored.
template <class Api> std::vector<std::uint8_t> FeatureBytes(const Api& api, void* hHandle) {
    std::vector<std::uint8_t> vReport(9, 0);
    vReport.resize(static_cast<std::size_t>(api.pfnGetFeature(hHandle, vReport.data(), 9)));
    return vReport;
}

// The configuration report for settings, as SetFeature takes it.
inline std::vector<std::uint8_t> ConfigBytes(const UartSettings& settings) {
    const UartConfigReport report = MakeUartConfigReport(settings);
    return {report.begin(), report.end()};
}
