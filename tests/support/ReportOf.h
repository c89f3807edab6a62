#pragma once

#include "platform/DataReport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A data report of the given payload: identifier 0, the payload's length, the payload,
// then zero bytes.
inline DataReport ReportOf(const std::vector<std::uint8_t>& payload) {
    DataReport report{};
    report[1] = static_cast<std::uint8_t>(payload.size());
    for (std::size_t i = 0; i < payload.size() && i + 2 < report.size(); ++i) {
        report[i + 2] = payload[i];
    }
    return report;
}
