/*
 * Calls a serial-number function once and turns what it left in a marked array into a value that
 * tests compare and print.
 */
#include "tests/support/SerialAnswer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kMark = '#';

} // namespace

SerialAnswer AskSerial(PFN_SerialNumberOf pfnGetHIDSerialNumber, void* hHandle,
                       std::int32_t nSize) {
    std::array<char, 128> buffer{};
    buffer.fill(kMark);
    SerialAnswer answer;
    answer.nResult = pfnGetHIDSerialNumber(hHandle, buffer.data(), nSize);
    // Clamped to 0 through 128, so it is a usable index. Size 7 leaves bytes 7 to 127 to check for
    // the mark; size -5 gives 0, an empty text and all 128 bytes to check.
    const std::size_t nFirstOutside =
        std::min(static_cast<std::size_t>(std::max(nSize, 0)), buffer.size());
    answer.strStored.assign(buffer.data(), ::strnlen(buffer.data(), nFirstOutside));
    answer.bPastTheBuffer = std::any_of(buffer.begin() + static_cast<std::ptrdiff_t>(nFirstOutside),
                                        buffer.end(), [](char ch) { return ch != kMark; });
    return answer;
}

std::ostream& operator<<(std::ostream& out, const SerialAnswer& answer) {
    return out << "result " << answer.nResult << ", stored \"" << answer.strStored << '"'
               << (answer.bPastTheBuffer ? ", and bytes past the buffer" : "");
}
