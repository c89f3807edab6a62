#include "transfer/OutputReports.h"

#include "transfer/HexToken.h"
#include "transfer/NextToken.h"

#include <algorithm>

namespace {

// Line breaks separate tokens too, but NextToken splits at spaces and tabs only.
std::u16string WithLineBreaksAsSpaces(std::u16string_view text) {
    std::u16string copy(text);
    std::replace(copy.begin(), copy.end(), u'\r', u' ');
    std::replace(copy.begin(), copy.end(), u'\n', u' ');
    return copy;
}

} // namespace

OutputReports BuildOutputReports(std::u16string_view text) {
    const std::u16string separated = WithLineBreaksAsSpaces(text);
    std::u16string_view rest = separated;

    OutputReports result;
    DataReport report{};
    std::size_t p = 2;
    std::size_t position = 0;
    while (!rest.empty()) {
        const std::u16string_view token = NextToken(rest);
        // Only a text of whitespace alone gives the empty token, and it is the only one.
        if (token.empty()) {
            break;
        }
        ++position;
        // The parse reads a to f and x as it reads A to F and X, so the upper-casing that
        // tokens go through before sending changes no value and is left out here.
        const std::optional<std::uint32_t> value = ParseHexToken(token);
        if (!value) {
            return {{}, InvalidToken{std::u16string(token), position}};
        }
        report[p++] = static_cast<std::uint8_t>(*value);
        if (p == kDataReportSize) {
            report[1] = static_cast<std::uint8_t>(kMaxPayload);
            result.reports.push_back(report);
            report = DataReport{};
            p = 2;
        }
    }
    if (p > 2) {
        report[1] = static_cast<std::uint8_t>(p - 2);
        result.reports.push_back(report);
    }
    return result;
}
