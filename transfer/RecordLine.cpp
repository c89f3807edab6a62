#include "transfer/RecordLine.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxPayloadBytes = 31;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value's last nDigits decimal digits, with leading zeros.
void AppendDigits(std::string& text, std::uint64_t value, int nDigits) {
    char digits[20];
    for (int i = nDigits - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits, static_cast<std::size_t>(nDigits));
}

// The value right-aligned in nWidth characters, spaces before it.
void AppendRightAligned(std::string& text, std::uint64_t value, int nWidth) {
    char digits[20];
    int i = nWidth;
    do {
        digits[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && i > 0);
    while (i > 0) {
        digits[--i] = ' ';
    }
    text.append(digits, static_cast<std::size_t>(nWidth));
}

void AppendTime(std::string& text, const RecordTime& when) {
    AppendDigits(text, static_cast<std::uint64_t>(when.local.tm_year + 1900), 4);
    text += '-';
    AppendDigits(text, static_cast<std::uint64_t>(when.local.tm_mon + 1), 2);
    text += '-';
    AppendDigits(text, static_cast<std::uint64_t>(when.local.tm_mday), 2);
    text += ' ';
    AppendDigits(text, static_cast<std::uint64_t>(when.local.tm_hour), 2);
    text += ':';
    AppendDigits(text, static_cast<std::uint64_t>(when.local.tm_min), 2);
    text += ':';
    AppendDigits(text, static_cast<std::uint64_t>(when.local.tm_sec), 2);
    text += '.';
    AppendDigits(text, when.nMicroseconds, 6);
}

// Seconds right-aligned in 5 characters, then "." and the microseconds.
void AppendGap(std::string& text, std::int64_t nGapUs) {
    const auto gap =
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(nGapUs, 0, kMaxRecordGapUs));
    AppendRightAligned(text, gap / 1'000'000, 5);
    text += '.';
    AppendDigits(text, gap % 1'000'000, 6);
}

} // namespace

void AppendRecordLine(std::string& text, const RecordTime& when, std::int64_t nSincePreviousUs,
                      std::span<const std::uint8_t> payload) {
    payload = payload.first(std::min(payload.size(), kMaxPayloadBytes));
    AppendTime(text, when);
    text += ' ';
    AppendGap(text, nSincePreviousUs);
    text += ' ';
    AppendRightAligned(text, payload.size(), 2);
    text += ' ';
    for (const std::uint8_t byte : payload) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
        text += ' ';
    }
    text.append((kMaxPayloadBytes - payload.size()) * 3, ' ');
    text += '|';
    for (const std::uint8_t byte : payload) {
        text += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
    }
    text += "|\n";
}
