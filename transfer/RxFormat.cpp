/*
 * Cuts a report's payload out and lays bytes out as hex lines, keeping no state: the unfinished
 * line comes in as tail and leaves in the result.
 */
#include "transfer/RxFormat.h"

#include "rxlines/HexLine.h"

#include <algorithm>
#include <utility>

namespace {

// 32 tokens of "%02X ".
constexpr std::size_t kRxLineLength = 96;

} // namespace

RxFormatResult FormatRxPayload(std::u16string_view tail, std::span<const std::uint8_t> payload) {
    RxFormatResult result;
    // A line's room is taken once, not grown token by token.
    std::u16string line;
    line.reserve(kRxLineLength);
    line.assign(tail);
    std::size_t counter = tail.size();
    for (const std::uint8_t byte : payload) {
        AppendHexToken(line, byte);
        counter += 3;
        // A tail of 93 characters and two bytes give one completed line of 96 and a new tail of 3.
        if (counter >= kRxLineLength) {
            result.completedLines.push_back(std::move(line));
            // A moved-from string's content is unspecified, so it is emptied before reuse.
            line.clear();
            line.reserve(kRxLineLength);
            counter = 0;
        }
    }
    result.tail = std::move(line);
    return result;
}

std::span<const std::uint8_t> RxPayloadOf(const DataReport& report) {
    const std::size_t length = std::min<std::size_t>(report[1], kMaxPayload);
    return std::span<const std::uint8_t>(report).subspan(2, length);
}
