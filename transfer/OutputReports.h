#pragma once

#include "platform/DataReport.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The first token of a TX text that is not hexadecimal, as it is written in the text, and
// its position among the tokens (1 for the first).
struct InvalidToken {
    std::u16string token;
    std::size_t position = 0;

    friend bool operator==(const InvalidToken&, const InvalidToken&) = default;
};

// The output reports of a TX text, in the order of their tokens, or the token that
// refused it. When error is set, reports is empty.
struct OutputReports {
    std::vector<DataReport> reports;
    std::optional<InvalidToken> error;
};

// Turns a TX text into output reports: carriage returns and line feeds separate tokens as
// spaces and tabs do; each token's byte is the low 8 bits of its hexadecimal value; every
// 31 bytes make a full report (byte 1 is 0x1F) and the bytes left over one partial report.
// A single token that does not parse refuses the whole text, so that nothing of a
// mistyped text reaches the bridge. A text of whitespace alone, or an empty one, gives
// neither a report nor an error.
OutputReports BuildOutputReports(std::u16string_view text);

// Raw bytes as output reports, in their order: 31 bytes a report, and the bytes left over
// one partial report.
std::vector<DataReport> PackOutputReports(std::span<const std::uint8_t> bytes);
