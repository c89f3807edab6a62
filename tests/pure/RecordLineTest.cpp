/*
 * Checks the text line that AppendRecordLine writes for one report: local time, seconds since the
 * previous report, payload length, hex bytes and the bytes as characters. One table of cases
 * drives two tests, the first comparing the whole line and the second checking only the column
 * positions against RecordLineColumns. A last test covers a payload longer than a report can hold.
 */
#include "transfer/RecordLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Takes calendar values as people write them and converts them to what std::tm stores: years since
// 1900 and months from 0, so January 2027 becomes 127 and 0.
RecordTime At(int year, int month, int day, int hour, int minute, int second,
              std::uint32_t microseconds) {
    RecordTime when;
    when.local.tm_year = year - 1900;
    when.local.tm_mon = month - 1;
    when.local.tm_mday = day;
    when.local.tm_hour = hour;
    when.local.tm_min = minute;
    when.local.tm_sec = second;
    when.nMicroseconds = microseconds;
    return when;
}

// The hex column of a line whose payload has n bytes ends with (31 - n) * 3 spaces.
std::string Spaces(std::size_t n) {
    return std::string(n, ' ');
}

struct LineCase {
    const char* name;
    RecordTime when;
    std::int64_t nGapUs;
    std::vector<std::uint8_t> payload;
    std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// The gap is given in microseconds and shown in seconds, 12 characters wide: 1042 becomes
// 0.001042. Negative gaps show as zero and larger ones stop at 99999.999999. Bytes 0x20 to 0x7E
// appear as characters, others as a dot. A payload byte 0x7C is not escaped, so "|||" is one bar
// between two delimiters. The LL suffix keeps 3600 * 1'000'000 from overflowing a 32-bit int.
const LineCase kLineCases[] = {
    {"TextWithLineEnd",
     At(2027, 1, 3, 21, 19, 17, 123456),
     1042,
     {'H', 'e', 'l', 'l', 'o', '\r', '\n'},
     "2027-01-03 21:19:17.123456     0.001042  7 48 65 6C 6C 6F 0D 0A " + Spaces(24 * 3) +
         "|Hello..|\n"},
    {"EmptyPayloadKeepsTheColumns",
     At(2027, 12, 31, 23, 59, 59, 999999),
     0,
     {},
     "2027-12-31 23:59:59.999999     0.000000  0 " + Spaces(31 * 3) + "||\n"},
    {"LeadingZerosOfDateTimeAndMicroseconds",
     At(2001, 2, 3, 4, 5, 6, 7),
     7,
     {0x00},
     "2001-02-03 04:05:06.000007     0.000007  1 00 " + Spaces(30 * 3) + "|.|\n"},
    {"FullPayloadFillsTheHexColumn",
     At(2027, 1, 3, 0, 0, 0, 0),
     2'500'000,
     {0x20, 0x21, 0x7E, 0x7F, 0x80, 0xFF, 0x1F, 0x41, 0x42, 0x43, 0x44,
      0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
      0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58},
     "2027-01-03 00:00:00.000000     2.500000 31 20 21 7E 7F 80 FF 1F 41 42 43 44 45 46 47 48 49 "
     "4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 | !~....ABCDEFGHIJKLMNOPQRSTUVWX|\n"},
    {"LongestGapThatShows",
     At(2027, 1, 3, 12, 0, 0, 0),
     99'999'999'999,
     {0x31},
     "2027-01-03 12:00:00.000000 99999.999999  1 31 " + Spaces(30 * 3) + "|1|\n"},
    {"LongerGapShowsTheLongest",
     At(2027, 1, 3, 12, 0, 0, 0),
     123'456'789'000'000,
     {0x31},
     "2027-01-03 12:00:00.000000 99999.999999  1 31 " + Spaces(30 * 3) + "|1|\n"},
    {"ClockStepBackShowsNoGap",
     At(2027, 1, 3, 12, 0, 0, 0),
     -5,
     {0x31},
     "2027-01-03 12:00:00.000000     0.000000  1 31 " + Spaces(30 * 3) + "|1|\n"},
    {"HoursOfSilence",
     At(2027, 1, 3, 12, 0, 0, 0),
     3600LL * 1'000'000 + 1,
     {0x7C},
     "2027-01-03 12:00:00.000000  3600.000001  1 7C " + Spaces(30 * 3) + "|||\n"},
};

class RecordLineCase : public testing::TestWithParam<LineCase> {};

TEST_P(RecordLineCase, WritesTheLine) {
    const LineCase& c = GetParam();
    std::string text = "before\n";
    AppendRecordLine(text, c.when, c.nGapUs, c.payload);
    EXPECT_EQ(text, "before\n" + c.expected) << "appended after what the text held";
}

// Whatever the payload, each field starts in its column and the line has one "\n", at its
// end.
TEST_P(RecordLineCase, KeepsTheColumns) {
    const LineCase& c = GetParam();
    std::string line;
    AppendRecordLine(line, c.when, c.nGapUs, c.payload);
    // Stops here on a short line, since substr would throw and the index below would run past the
    // end.
    ASSERT_GE(line.size(), RecordLineColumns::kAscii + 1);
    // The column constants count from 1, so minus 2 is the index of the separator just before the
    // field.
    EXPECT_EQ(line.substr(RecordLineColumns::kSincePrevious - 2, 1), " ");
    EXPECT_EQ(line.substr(RecordLineColumns::kLength - 2, 1), " ");
    EXPECT_EQ(line.substr(RecordLineColumns::kHex - 2, 1), " ");
    EXPECT_EQ(line[RecordLineColumns::kAscii - 1], '|');
    EXPECT_EQ(line.back(), '\n');
    // The first line break found is also the last character, so there is no second one.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    // kAscii characters run up to and including the opening bar; the payload, the closing bar and
    // the line break follow.
    EXPECT_EQ(line.size(), RecordLineColumns::kAscii + c.payload.size() + 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, RecordLineCase, testing::ValuesIn(kLineCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A report's length byte above 31 lies outside the format; a payload longer than a report
// holds is cut as the RX list cuts it.
TEST(RecordLineTest, PayloadPastThirtyOneBytesIsCut) {
    // 40 bytes come out as 31 in the length column too, not only in the hex and character columns.
    const std::vector<std::uint8_t> payload(40, 0x41);
    std::string line;
    AppendRecordLine(line, At(2027, 1, 3, 12, 0, 0, 0), 0, payload);
    std::string hex;
    // 31 * 3 = 93 characters fill the hex column, so no padding stands before the bar.
    for (int i = 0; i < 31; ++i) {
        hex += "41 ";
    }
    EXPECT_EQ(line, "2027-01-03 12:00:00.000000     0.000000 31 " + hex + "|" +
                        std::string(31, 'A') + "|\n");
}

} // namespace
