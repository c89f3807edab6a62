/*
 * Works out how many bits a byte takes on the UART wire and, from the baud rate, how many
 * nanoseconds.
 */
#include "dorvel/WireTime.h"

#include <cstdint>

int WireBitsPerByte(const UartSettings& settings) {
    return 1 + kUartDataBits + (settings.eParity == EParity::None ? 0 : 1) + settings.nStopBits;
}

std::chrono::nanoseconds WireByteTime(const UartSettings& settings) {
    if (settings.nBaud == 0) {
        return std::chrono::nanoseconds(0);
    }
    // Needs 64 bits: ten bits at 115200 baud give 10'000'000'000 / 115200 = 86805 ns, rounded
    // down.
    const std::int64_t nBitsNs = std::int64_t{WireBitsPerByte(settings)} * 1'000'000'000;
    return std::chrono::nanoseconds(nBitsNs / settings.nBaud);
}
