/*
 * Prints each byte from index 2 on without consulting the length in byte 1, so a partial report
 * shows its unused bytes too.
 */
#include "transfer/HexText.h"

namespace {

constexpr std::size_t kTraceLineLength = kMaxPayload * 3 + 2;

} // namespace

std::u16string FormatTraceLine(const DataReport& report) {
    std::u16string line;
    line.reserve(kTraceLineLength);
    for (std::size_t i = 2; i < kDataReportSize; ++i) {
        AppendHexToken(line, report[i]);
    }
    line += u"\r\n";
    return line;
}
