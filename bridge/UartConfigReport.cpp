/*
 * Turns UART settings into the nine-byte feature report and back. Both builders go through one
 * encoder, so the layout for writing stands in one place. The parser is stricter than they are:
 * they encode whatever they are given, and it refuses values out of range.
 */
#include "bridge/UartConfigReport.h"

namespace {

constexpr std::uint8_t kConfigCommand = 0x01;

UartConfigReport EncodeReport(std::uint32_t nBaud, std::uint8_t nStopBitsByte,
                              std::uint8_t nParityByte) {
    // The rate goes out low byte first: 115200 is 0x0001C200, so bytes 2 to 5 are 00 C2 01 00.
    return {0x00,
            kConfigCommand,
            static_cast<std::uint8_t>(nBaud),
            static_cast<std::uint8_t>(nBaud >> 8),
            static_cast<std::uint8_t>(nBaud >> 16),
            static_cast<std::uint8_t>(nBaud >> 24),
            nStopBitsByte,
            nParityByte,
            kUartDataBits};
}

} // namespace

UartConfigReport BuildUartConfigReport(int nBaudIndex, int nStopBitsIndex, int nParityIndex) {
    const std::uint32_t nBaud =
        nBaudIndex >= 0 && static_cast<std::size_t>(nBaudIndex) < g_BaudRates.size()
            ? g_BaudRates[static_cast<std::size_t>(nBaudIndex)]
            : 0;
    // An index of -1 becomes 0xFF here, which ParseUartConfigReport refuses.
    return EncodeReport(nBaud, static_cast<std::uint8_t>(nStopBitsIndex),
                        static_cast<std::uint8_t>(nParityIndex));
}

UartConfigReport MakeUartConfigReport(const UartSettings& settings) {
    return EncodeReport(settings.nBaud, settings.nStopBits == 2 ? 1 : 0,
                        static_cast<std::uint8_t>(settings.eParity));
}

std::optional<UartSettings> ParseUartConfigReport(std::span<const std::uint8_t> report) {
    // The size test comes first, so that no index after it reaches past a shorter span.
    if (report.size() != kUartConfigReportSize || report[0] != 0 || report[1] != kConfigCommand ||
        report[8] != kUartDataBits || report[6] > 1 || report[7] > 2) {
        return std::nullopt;
    }
    UartSettings settings;
    // Each byte is widened before its shift: as a promoted int, 0x80 or more shifted by 24 would
    // reach the sign bit.
    settings.nBaud =
        static_cast<std::uint32_t>(report[2]) | static_cast<std::uint32_t>(report[3]) << 8 |
        static_cast<std::uint32_t>(report[4]) << 16 | static_cast<std::uint32_t>(report[5]) << 24;
    // A rate of 0 is what BuildUartConfigReport writes for a baud index outside the table.
    if (settings.nBaud == 0) {
        return std::nullopt;
    }
    settings.nStopBits = report[6] == 0 ? 1 : 2;
    settings.eParity = static_cast<EParity>(report[7]);
    return settings;
}

std::string FormatUartSettings(const UartSettings& settings) {
    const char chParity = settings.eParity == EParity::Odd    ? 'O'
                          : settings.eParity == EParity::Even ? 'E'
                                                              : 'N';
    return std::to_string(settings.nBaud) + ' ' + std::to_string(kUartDataBits) + chParity +
           std::to_string(settings.nStopBits);
}
