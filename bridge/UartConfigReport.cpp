#include "bridge/UartConfigReport.h"

#include <cstddef>

UartConfigReport BuildUartConfigReport(int nBaudIndex, int nStopBitsIndex, int nParityIndex) {
    const std::uint32_t rate =
        nBaudIndex >= 0 && static_cast<std::size_t>(nBaudIndex) < g_BaudRates.size()
            ? g_BaudRates[static_cast<std::size_t>(nBaudIndex)]
            : 0;
    return BuildUartConfigReportForRate(rate, nStopBitsIndex, nParityIndex);
}

UartConfigReport BuildUartConfigReportForRate(std::uint32_t rate, int nStopBitsIndex,
                                              int nParityIndex) {
    return {0x00,
            0x01,
            static_cast<std::uint8_t>(rate),
            static_cast<std::uint8_t>(rate >> 8),
            static_cast<std::uint8_t>(rate >> 16),
            static_cast<std::uint8_t>(rate >> 24),
            static_cast<std::uint8_t>(nStopBitsIndex),
            static_cast<std::uint8_t>(nParityIndex),
            0x08};
}

std::string DescribeUartConfigReport(const UartConfigReport& report) {
    const std::uint32_t rate =
        static_cast<std::uint32_t>(report[2]) | static_cast<std::uint32_t>(report[3]) << 8 |
        static_cast<std::uint32_t>(report[4]) << 16 | static_cast<std::uint32_t>(report[5]) << 24;
    const char chParity = report[7] == 1 ? 'O' : report[7] == 2 ? 'E' : 'N';
    return std::to_string(rate) + ' ' + std::to_string(report[8]) + chParity +
           (report[6] == 0 ? '1' : '2');
}
