/*
 * Converts between the configuration report and UartSettings, and derives the text form and the
 * wire timing from the settings. Parsing validates the report; building one does not check the
 * settings.
 */
#include "dorvel/UartSettings.h"

namespace {

constexpr std::uint8_t kConfigCommand = 0x01;
constexpr std::uint8_t kDataBits = 8;

} // namespace

std::optional<UartSettings> ParseUartConfigReport(std::span<const std::uint8_t> report) {
    // The size is tested first, since the index checks after it rely on it.
    if (report.size() != kUartConfigReportSize || report[0] != 0 || report[1] != kConfigCommand ||
        report[8] != kDataBits || report[6] > 1 || report[7] > 2) {
        return std::nullopt;
    }
    UartSettings settings;
    // Low byte first: 00 C2 01 00 gives 0x0001C200, which is 115200 baud.
    settings.nBaud =
        static_cast<std::uint32_t>(report[2]) | static_cast<std::uint32_t>(report[3]) << 8 |
        static_cast<std::uint32_t>(report[4]) << 16 | static_cast<std::uint32_t>(report[5]) << 24;
    if (settings.nBaud == 0) {
        return std::nullopt;
    }
    settings.nStopBits = report[6] == 0 ? 1 : 2;
    // Bounded to 0..2 above; the cast relies on EParity using the report's own numbering.
    settings.eParity = static_cast<EParity>(report[7]);
    return settings;
}

UartConfigBytes MakeUartConfigReport(const UartSettings& settings) {
    return {0x00,
            kConfigCommand,
            static_cast<std::uint8_t>(settings.nBaud),
            static_cast<std::uint8_t>(settings.nBaud >> 8),
            static_cast<std::uint8_t>(settings.nBaud >> 16),
            static_cast<std::uint8_t>(settings.nBaud >> 24),
            static_cast<std::uint8_t>(settings.nStopBits == 2 ? 1 : 0),
            static_cast<std::uint8_t>(settings.eParity),
            kDataBits};
}

std::string FormatUartSettings(const UartSettings& settings) {
    const char chParity = settings.eParity == EParity::Odd    ? 'O'
                          : settings.eParity == EParity::Even ? 'E'
                                                              : 'N';
    return std::to_string(settings.nBaud) + ' ' + std::to_string(kDataBits) + chParity +
           std::to_string(settings.nStopBits);
}

// Start bit, data bits, optional parity bit and stop bits: 8N1 is 1 + 8 + 0 + 1 = 10.
int WireBitsPerByte(const UartSettings& settings) {
    return 1 + kDataBits + (settings.eParity == EParity::None ? 0 : 1) + settings.nStopBits;
}

std::chrono::nanoseconds WireByteTime(const UartSettings& settings) {
    if (settings.nBaud == 0) {
        return std::chrono::nanoseconds(0);
    }
    // Needs 64 bits, as ten wire bits already make 10,000,000,000. The division rounds down: at
    // 115200 baud such a byte takes 86805 ns.
    const std::int64_t nBitsNs = std::int64_t{WireBitsPerByte(settings)} * 1'000'000'000;
    return std::chrono::nanoseconds(nBitsNs / settings.nBaud);
}
