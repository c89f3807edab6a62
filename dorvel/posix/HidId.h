#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The identifiers of a HID device, from the HID_ID=bus:vendor:product line of its uevent
// file (hexadecimal fields, for example HID_ID=0003:00001209:00000001).
struct HidId {
    std::uint32_t nBus = 0;
    std::uint32_t nVendor = 0;
    std::uint32_t nProduct = 0;
};

// Empty when the text holds no well-formed HID_ID line.
std::optional<HidId> ParseHidUevent(std::string_view uevent);

// The value of the HID_UNIQ= line, the device's serial number string (empty when the
// device has none or the text holds no such line).
std::string ParseHidUniq(std::string_view uevent);
