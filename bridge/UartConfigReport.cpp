#include "bridge/UartConfigReport.h"

#include <cstddef>

UartConfigReport BuildUartConfigReport(int nBaudIndex, int nStopBitsIndex, int nParityIndex) {
    const std::uint32_t rate =
        nBaudIndex >= 0 && static_cast<std::size_t>(nBaudIndex) < g_BaudRates.size()
            ? g_BaudRates[static_cast<std::size_t>(nBaudIndex)]
            : 0;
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
