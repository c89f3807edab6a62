#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class EParity : std::uint8_t { None = 0, Odd = 1, Even = 2 };

// The bridge's UART settings, as its configuration feature report carries them.
struct UartSettings {
    std::uint32_t nBaud = 9600;
    int nStopBits = 1; // 1 or 2
    EParity eParity = EParity::None;

    bool operator==(const UartSettings&) const = default;
};

// The configuration feature report: byte 0 the report identifier 0, byte 1 the command 1,
// bytes 2 to 5 the baud rate in little-endian order, byte 6 stop bits (0 one, 1 two),
// byte 7 parity (0 none, 1 odd, 2 even), byte 8 the data bits, always 8.
inline constexpr std::size_t kUartConfigReportSize = 9;
using UartConfigBytes = std::array<std::uint8_t, kUartConfigReportSize>;

// Empty when the report is not a configuration the bridge can take.
std::optional<UartSettings> ParseUartConfigReport(std::span<const std::uint8_t> report);
UartConfigBytes MakeUartConfigReport(const UartSettings& settings);

// "115200 8E2": the rate, the data bits, the parity letter and the stop bits.
std::string FormatUartSettings(const UartSettings& settings);

// Start bit, eight data bits, the parity bit if any and the stop bits.
int WireBitsPerByte(const UartSettings& settings);
// How long one byte takes on the wire at these settings.
std::chrono::nanoseconds WireByteTime(const UartSettings& settings);
