#include "transfer/HexText.h"

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr std::size_t kTraceLineLength = kMaxPayload * 3 + 2;

} // namespace

void AppendHexToken(std::u16string& text, std::uint8_t byte) {
    text.push_back(kHexDigits[byte >> 4]);
    text.push_back(kHexDigits[byte & 0x0F]);
    text.push_back(u' ');
}

std::u16string FormatTraceLine(const DataReport& report) {
    std::u16string line;
    line.reserve(kTraceLineLength);
    for (std::size_t i = 2; i < kDataReportSize; ++i) {
        AppendHexToken(line, report[i]);
    }
    line += u"\r\n";
    return line;
}
