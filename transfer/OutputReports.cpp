#include "transfer/OutputReports.h"

#include "transfer/HexToken.h"
#include "transfer/NextToken.h"

namespace {

// The text up to the next carriage return or line feed; text keeps what follows it.
// Line breaks separate tokens as spaces do, but NextToken cuts at spaces and tabs only, so
// the text is split into lines first rather than copied with its breaks made spaces.
std::u16string_view NextLine(std::u16string_view& text) {
    std::size_t end = 0; // a plain loop, several times faster than find_first_of
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
        ++end;
    }
    const std::u16string_view line = text.substr(0, end);
    text.remove_prefix(end < text.size() ? end + 1 : end);
    return line;
}

// Puts the byte into the last report, or into a new one when the last is full.
void AppendPayloadByte(std::vector<DataReport>& reports, std::uint8_t byte) {
    if (reports.empty() || reports.back()[1] == kMaxPayload) {
        reports.emplace_back();
    }
    DataReport& report = reports.back();
    report[2 + report[1]] = byte;
    ++report[1];
}

} // namespace

OutputReports BuildOutputReports(std::u16string_view text) {
    OutputReports result;
    std::size_t position = 0;
    while (!text.empty()) {
        std::u16string_view line = NextLine(text);
        while (!line.empty()) {
            const std::u16string_view token = NextToken(line);
            // Only a line of whitespace alone gives the empty token, and nothing follows it.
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
            AppendPayloadByte(result.reports, static_cast<std::uint8_t>(*value));
        }
    }
    return result;
}

std::vector<DataReport> PackOutputReports(std::span<const std::uint8_t> bytes) {
    std::vector<DataReport> reports;
    reports.reserve((bytes.size() + kMaxPayload - 1) / kMaxPayload);
    for (const std::uint8_t byte : bytes) {
        AppendPayloadByte(reports, byte);
    }
    return reports;
}
