#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The UART configuration feature report, sent once at every start of a connection: byte 0
// the report identifier 0, byte 1 the command 1, bytes 2 to 5 the baud rate in
// little-endian order, byte 6 stop bits (0 one, 1 two), byte 7 parity (0 none, 1 odd,
// 2 even), byte 8 the data bits, always 8.
inline constexpr std::size_t kUartConfigReportSize = 9;
using UartConfigReport = std::array<std::uint8_t, kUartConfigReportSize>;

inline constexpr int kUartDataBits = 8;

enum class EParity : std::uint8_t { None = 0, Odd = 1, Even = 2 };

// The UART settings a configuration report carries.
struct UartSettings {
    std::uint32_t nBaud = 9600;
    int nStopBits = 1; // 1 or 2
    EParity eParity = EParity::None;

    bool operator==(const UartSettings&) const = default;
};

// Baud rates in the order of the baud-rate combo's entries.
inline constexpr std::array<std::uint32_t, 5> g_BaudRates{9600, 19200, 38400, 57600, 115200};

// The report for the dialog's selections: the stop-bits and parity indices go into their
// bytes as they are (their low byte), the baud index picks from g_BaudRates. A baud index
// outside the table carries a rate of 0.
UartConfigReport BuildUartConfigReport(int nBaudIndex, int nStopBitsIndex, int nParityIndex);

// The report for any settings, at any rate.
UartConfigReport MakeUartConfigReport(const UartSettings& settings);

// Empty when the report is not a configuration a bridge can take.
std::optional<UartSettings> ParseUartConfigReport(std::span<const std::uint8_t> report);

// The settings as a terminal writes them: the rate, the data bits, the parity letter
// (N, O or E) and the stop bits, as in "115200 8E2".
std::string FormatUartSettings(const UartSettings& settings);
