/*
 * Picks single KEY=value lines out of uevent text and turns them into identifiers or a serial
 * string. Both public parsers use the same line search, which returns a view into the caller's
 * text, so the text must outlive the parse but is not copied for it. The identifier path then cuts
 * the value at its colons and converts each part strictly, so one bad field rejects the whole
 * line.
 */
#include "dorvel/posix/HidId.h"

#include <array>
#include <charconv>

namespace {

constexpr std::string_view kHidIdKey = "HID_ID=";
constexpr std::string_view kHidUniqKey = "HID_UNIQ=";

// One field of 1 to 8 hexadecimal digits, and nothing else.
std::optional<std::uint32_t> ParseHexField(std::string_view field) {
    std::uint32_t nValue = 0;
    if (field.empty() || field.size() > 8) {
        return std::nullopt;
    }
    const auto [pEnd, error] =
        std::from_chars(field.data(), field.data() + field.size(), nValue, 16);
    // from_chars stops without an error at the first character that is no digit: "12G4" yields
    // 0x12, and only the comparison of the end pointer refuses it.
    if (error != std::errc() || pEnd != field.data() + field.size()) {
        return std::nullopt;
    }
    return nValue;
}

std::optional<HidId> ParseHidIdValue(std::string_view value) {
    std::array<std::uint32_t, 3> aFields{};
    for (std::size_t i = 0; i < aFields.size(); ++i) {
        const std::size_t nColon = value.find(':');
        const bool bLast = i + 1 == aFields.size();
        // The first two fields need a colon after them and the last must have none: "3:1209" fails
        // at i = 1, "3:1209:1:0" at i = 2.
        if (bLast != (nColon == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::optional<std::uint32_t> nField = ParseHexField(value.substr(0, nColon));
        if (!nField) {
            return std::nullopt;
        }
        aFields[i] = *nField;
        value = bLast ? std::string_view() : value.substr(nColon + 1);
    }
    return HidId{aFields[0], aFields[1], aFields[2]};
}

// The value of the first line that begins with key; empty when there is none.
std::optional<std::string_view> FindUeventValue(std::string_view uevent, std::string_view key) {
    while (!uevent.empty()) {
        const std::size_t nEnd = uevent.find('\n');
        const std::string_view line = uevent.substr(0, nEnd);
        if (line.starts_with(key)) {
            return line.substr(key.size());
        }
        uevent = nEnd == std::string_view::npos ? std::string_view() : uevent.substr(nEnd + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<HidId> ParseHidUevent(std::string_view uevent) {
    // Only the first HID_ID line counts; when it is malformed, a later good one is not tried.
    const std::optional<std::string_view> value = FindUeventValue(uevent, kHidIdKey);
    return value ? ParseHidIdValue(*value) : std::nullopt;
}

std::string ParseHidUniq(std::string_view uevent) {
    return std::string(FindUeventValue(uevent, kHidUniqKey).value_or(std::string_view()));
}
