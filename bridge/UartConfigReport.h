#pragma once

#include <array>
#include <cstdint>
#include <string>

// The UART configuration feature report, sent once at every start of a connection.
using UartConfigReport = std::array<std::uint8_t, 9>;

// Baud rates in the order of the baud-rate combo's entries.
inline constexpr std::array<std::uint32_t, 5> g_BaudRates{9600, 19200, 38400, 57600, 115200};

// Byte 0 report identifier 0, byte 1 the value 1, bytes 2 to 5 the rate itself in
// little-endian order, byte 6 stop bits, byte 7 parity, byte 8 eight data bits.
// A baud index outside the table carries a rate of 0.
UartConfigReport BuildUartConfigReport(int nBaudIndex, int nStopBitsIndex, int nParityIndex);

// The same report for any rate.
UartConfigReport BuildUartConfigReportForRate(std::uint32_t rate, int nStopBitsIndex,
                                              int nParityIndex);

// The settings a report carries as a terminal writes them: the rate, then data bits,
// parity (N, O or E) and stop bits, as in "115200 8E2".
std::string DescribeUartConfigReport(const UartConfigReport& report);
