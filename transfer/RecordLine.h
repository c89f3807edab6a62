#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

// One input report as a line of a recording's hex text with times. The columns are fixed,
// so that cut, awk and grep serve (columns counted from 1):
//
//   1-26    the local date and time the report was read, to the microsecond:
//           "YYYY-MM-DD HH:MM:SS.uuuuuu"
//   28-39   the seconds since the previous report, to the microsecond, right-aligned:
//           "    0.001042"; at most 99999.999999, which a longer silence shows
//   41-42   the payload's length, right-aligned: " 7"
//   44-136  the payload as "%02X " tokens, padded with spaces to 31 tokens
//   137-    the payload's printable ASCII between bars, "." for any other byte: "|Hello.\n|"
//           shows as "|Hello..|"
//
// Columns 27, 40 and 43 are spaces; the line ends with "\n".
struct RecordLineColumns {
    static constexpr std::size_t kTime = 1;
    static constexpr std::size_t kSincePrevious = 28;
    static constexpr std::size_t kLength = 41;
    static constexpr std::size_t kHex = 44;
    static constexpr std::size_t kAscii = 137;
};

// When a report was read: the local calendar time of its second, and the microseconds
// past it.
struct RecordTime {
    std::tm local{};
    std::uint32_t nMicroseconds = 0;
};

// The longest time since the previous report a line can show, in microseconds.
inline constexpr std::int64_t kMaxRecordGapUs = 99'999'999'999;

// Appends the line of one report, its payload of at most 31 bytes, to text. A negative
// time since the previous report shows as 0, a longer one than kMaxRecordGapUs as that.
void AppendRecordLine(std::string& text, const RecordTime& when, std::int64_t nSincePreviousUs,
                      std::span<const std::uint8_t> payload);
