#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The bridge's HID interface as its firmware describes it: one vendor-defined collection
// without report identifiers, a 32-byte input report, a 32-byte output report and an
// 8-byte feature report. Because there are no identifiers, hidraw puts a 0 in front of
// what the host writes, and the device never sees that byte over USB.
inline constexpr std::size_t kInputReportBytes = 32;
inline constexpr std::size_t kOutputReportBytes = 32;
inline constexpr std::size_t kFeatureReportBytes = 8;

// An input report carries the payload length in byte 0 and up to 31 payload bytes.
inline constexpr std::size_t kMaxInputPayload = kInputReportBytes - 1;

inline constexpr std::array<std::uint8_t, 33> kReportDescriptor{
    0x06, 0x00, 0xFF,                   // Usage Page (vendor-defined 0xFF00)
    0x09, 0x01,                         // Usage (1)
    0xA1, 0x01,                         // Collection (Application)
    0x15, 0x00,                         //   Logical Minimum (0)
    0x26, 0xFF, 0x00,                   //   Logical Maximum (255)
    0x75, 0x08,                         //   Report Size (8 bits)
    0x95, 0x20, 0x09, 0x02, 0x81, 0x02, //   Report Count (32), Usage (2), Input
    0x95, 0x20, 0x09, 0x03, 0x91, 0x02, //   Report Count (32), Usage (3), Output
    0x95, 0x08, 0x09, 0x04, 0xB1, 0x02, //   Report Count (8), Usage (4), Feature
    0xC0,                               // End Collection
};
