/*
 * Checks how received payloads become lines of hex text, and how the payload is cut out of a
 * report. FormatRxPayload takes the unfinished last line and new bytes, and returns the lines this
 * completed plus the new unfinished rest, which the caller hands back with the next payload. A
 * table covers single calls, and a long random run covers that hand-over. RxPayloadOf is tested
 * separately with length bytes inside and outside the valid range.
 */
#include "transfer/RxFormat.h"

#include "tests/support/ByteSequence.h"
#include "tests/support/HexTokens.h"
#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace {

// 31 tokens, one short of a complete line.
const std::u16string kLineOf31 = u"40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F "
                                 u"50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E ";

// The tail is the unfinished line before the call, newTail the one after it; completedLines holds
// just what this call finished.
struct RxCase {
    const char* name;
    std::u16string tail;
    std::vector<std::uint8_t> payload;
    std::vector<std::u16string> completedLines;
    std::u16string newTail;
};

void PrintTo(const RxCase& c, std::ostream* os) {
    *os << c.name;
}

// Each byte adds three characters and a line ends once it has at least 96. From 30 tokens, 90 + 3
// + 3 reaches 96 at the second byte, so the third starts a new tail. A finished line leaves an
// empty tail, not a missing one.
const RxCase kRxCases[] = {
    {"NothingOnEmptyLine", u"", {}, {}, u""},
    {"NothingOnFilledLineKeepsIt", u"01 02 ", {}, {}, u"01 02 "},
    {"OneByteOnEmptyLine", u"", {0x05}, {}, u"05 "},
    {"AppendsToTheTail", u"01 ", {0xAB, 0x00}, {}, u"01 AB 00 "},
    {"ThirtyOneBytesOnEmptyLine", u"", ByteSequence(31, 0x40), {}, kLineOf31},
    {"OneByteCompletesLineOf31", kLineOf31, {0xFF}, {kLineOf31 + u"FF "}, u""},
    {"ThirtyOneBytesOnLineOf31",
     kLineOf31,
     ByteSequence(31, 0x80),
     {kLineOf31 + u"80 "},
     HexTokensOf(ByteSequence(30, 0x81))},
    {"LineOf30NeedsTwoBytes",
     HexTokensOf(ByteSequence(30)),
     {0xA0, 0xA1, 0xA2},
     {HexTokensOf(ByteSequence(30)) + u"A0 A1 "},
     u"A2 "},
    // Counted from the tail's length: a tail already past 95 characters ends at once.
    {"OverlongTailEndsAtFirstByte",
     kLineOf31 + u"12 34 ",
     {0x56, 0x78},
     {kLineOf31 + u"12 34 56 "},
     u"78 "},
    // The count is in characters, not tokens: 4 + 31 * 3 reaches 96 at the last byte.
    {"TailOfFourCharactersEndsAt97",
     u"0000",
     ByteSequence(31, 0x10),
     {u"0000" + HexTokensOf(ByteSequence(31, 0x10))},
     u""},
    {"TailOfOneCharacterStopsAt94",
     u"0",
     ByteSequence(31, 0x10),
     {},
     u"0" + HexTokensOf(ByteSequence(31, 0x10))},
};

class FormatRxPayloadTest : public testing::TestWithParam<RxCase> {};

TEST_P(FormatRxPayloadTest, CompletesLinesAndLeavesTheTail) {
    const RxCase& c = GetParam();
    const RxFormatResult result = FormatRxPayload(c.tail, c.payload);
    EXPECT_EQ(result.completedLines, c.completedLines);
    EXPECT_EQ(result.tail, c.newTail);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatRxPayloadTest, testing::ValuesIn(kRxCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Reports of every length, applied one after the other as the RX list does: every complete
// line holds exactly 32 tokens, no report completes more than one line, and the lines and
// the tail together hold every byte in order.
TEST(FormatRxPayloadTest, ReportsInSequenceMakeLinesOf32Tokens) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::vector<std::uint8_t> allBytes;
    std::u16string allText;
    std::u16string tail;
    for (int i = 0; i < 2000; ++i) {
        // Lengths 0 to 31, so empty reports are mixed in as well.
        std::vector<std::uint8_t> payload(random() % 32);
        for (std::uint8_t& b : payload) {
            b = static_cast<std::uint8_t>(random());
        }
        allBytes.insert(allBytes.end(), payload.begin(), payload.end());
        RxFormatResult result = FormatRxPayload(tail, payload);
        // A tail below 96 characters plus at most 31 * 3 = 93 stays under 192, so two lines can't
        // be completed at once.
        ASSERT_LE(result.completedLines.size(), 1u);
        for (const std::u16string& line : result.completedLines) {
            ASSERT_EQ(line.size(), 96u);
            allText += line;
        }
        // Strictly less: a line that is exactly full belongs in completedLines, not in the tail.
        ASSERT_LT(result.tail.size(), 96u);
        tail = std::move(result.tail);
    }
    // Comparing the joined text catches a byte lost, doubled or moved at a line boundary.
    EXPECT_EQ(allText + tail, HexTokensOf(allBytes));
}

// The length byte as the report states it, against the number of bytes the payload view should
// have.
struct PayloadCase {
    const char* name;
    std::uint8_t length;
    std::size_t shown;
};

void PrintTo(const PayloadCase& c, std::ostream* os) {
    *os << c.name;
}

const PayloadCase kPayloadCases[] = {
    {"Empty", 0, 0},          {"One", 1, 1},           {"Thirty", 30, 30}, {"Full", 31, 31},
    {"ThirtyTwoCut", 32, 31}, {"LargestCut", 255, 31},
};

class RxPayloadOfTest : public testing::TestWithParam<PayloadCase> {};

TEST_P(RxPayloadOfTest, TakesTheLengthBytesAfterTheHeader) {
    const PayloadCase& c = GetParam();
    // All 31 payload bytes are filled first, then the length byte is overwritten, so it can
    // disagree with the content. The odd first byte shows that the identifier has no effect on the
    // result.
    DataReport report = ReportOf(ByteSequence(31, 0x61));
    report[0] = 0x99;
    report[1] = c.length;
    const std::span<const std::uint8_t> payload = RxPayloadOf(report);
    // The same address means a view into the report rather than a copy, so the report has to
    // outlive the span.
    EXPECT_EQ(payload.data(), report.data() + 2);
    EXPECT_EQ(payload.size(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RxPayloadOfTest, testing::ValuesIn(kPayloadCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
