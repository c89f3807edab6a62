// FormatRxPayload over a run of input reports, as the reader feeds it: each report's
// payload appended to the tail the one before left. Completed lines are exactly 96
// characters, the tail is whole tokens and shorter, and the lines and the tail together
// are the hexadecimal text of every byte, worked out here on its own. RxPayloadOf reads
// only the report's own payload, whatever its length byte says.
#include "fuzz/FuzzCheck.h"
#include "platform/DataReport.h"
#include "transfer/RxFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kLineLength = 96;
constexpr std::size_t kTokenLength = 3;

std::u16string HexOf(std::span<const std::uint8_t> bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (const std::uint8_t byte : bytes) {
        text += {kDigits[byte / 16], kDigits[byte % 16], u' '};
    }
    return text;
}

void CheckPayloadOf(std::span<const std::uint8_t> bytes) {
    DataReport report{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), report.size()), report.begin());
    const std::span<const std::uint8_t> payload = RxPayloadOf(report);
    Require(payload.data() == report.data() + 2, "the payload starts at byte 2");
    Require(payload.size() == std::min<std::size_t>(report[1], kMaxPayload),
            "the payload is as long as byte 1 says, and 31 at most");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::span<const std::uint8_t> input(pData, nSize);
    CheckPayloadOf(input);
    if (input.empty()) {
        return 0;
    }
    // Byte 0 cuts the rest into payloads of 1 to 256 bytes: a report holds 31 at most, but
    // nothing in the formatting depends on that. Empty payloads are never formatted.
    const std::size_t nReportSize = 1 + std::size_t{input[0]};
    const std::span<const std::uint8_t> received = input.subspan(1);

    std::u16string joined;
    std::u16string tail;
    for (std::size_t nAt = 0; nAt < received.size(); nAt += nReportSize) {
        const std::span<const std::uint8_t> payload =
            received.subspan(nAt, std::min(nReportSize, received.size() - nAt));
        RxFormatResult result = FormatRxPayload(tail, payload);
        for (const std::u16string& line : result.completedLines) {
            Require(line.size() == kLineLength, "a completed line is 96 characters");
            joined += line;
        }
        tail = std::move(result.tail);
        Require(tail.size() < kLineLength && tail.size() % kTokenLength == 0,
                "the tail is whole tokens short of a line");
    }
    Require(joined + tail == HexOf(received), "the lines and the tail are the bytes' text");
    return 0;
}
