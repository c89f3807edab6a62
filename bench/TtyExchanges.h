#pragma once

#include "bench/Stopwatch.h"
#include "tests/support/ByteStream.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

// A script's exchanges with bridge-tty, whatever the program's end and the device's are
// (a serial port or a pseudo-terminal on Linux, a TCP client under Wine): requests and
// their answers, and single bytes from the device, each timed, and the wire's floor.

inline constexpr unsigned kBaud = 115200;
// Each byte on the wire at 8N1: a start bit, eight data bits and a stop bit.
inline constexpr unsigned kBitsPerByte = 10;
// The bridge's interrupt-IN endpoint is polled once a millisecond: an input report may wait
// that long for its poll.
inline constexpr double kPollMs = 1.0;
// A request-and-answer script's exchanges: a request of this many bytes, its answer as long.
inline constexpr std::size_t kRequestBytes = 16;
inline constexpr int kExchanges = 200;
inline constexpr int kWarmUpExchanges = 10;

// How long nBytes take on the wire at kBaud.
constexpr double WireMs(std::size_t nBytes) {
    return static_cast<double>(nBytes * kBitsPerByte) * 1e3 / kBaud;
}

// Milliseconds from the start of each request, written at once, to the last byte of its
// answer, each read whole before the next request goes, as a script of requests and
// answers does; empty when an answer did not come back as its request went.
template <typename Program> std::vector<double> MeasureRoundTrips(Program& program) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmUpExchanges + kExchanges; ++i) {
        const std::vector<std::uint8_t> vRequest =
            StreamBytes(static_cast<std::uint64_t>(i) * kRequestBytes, kRequestBytes);
        const CStopwatch watch;
        program.Write(vRequest);
        const std::vector<std::uint8_t> vAnswer =
            program.Read(kRequestBytes, std::chrono::seconds(1));
        const double dMs = watch.Milliseconds();
        if (vAnswer != vRequest) {
            std::fprintf(stderr, "exchange %d came back with %zu bytes, not its %zu\n", i,
                         vAnswer.size(), vRequest.size());
            return {};
        }
        if (i >= kWarmUpExchanges) {
            ms.push_back(dMs);
        }
    }
    return ms;
}

// Milliseconds from the device's write of a byte to its arrival at the program, each byte
// on its own: the next goes a few milliseconds after the last has arrived, at gaps that
// do not keep step with the bridge's poll. Empty when a byte did not arrive as it went.
template <typename Device, typename Program>
std::vector<double> MeasureSingleBytes(Device& device, Program& program) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmUpExchanges + kExchanges; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + 700 * (i % 7)));
        const std::vector<std::uint8_t> vByte = StreamBytes(static_cast<std::uint64_t>(i), 1);
        const CStopwatch watch;
        device.Write(vByte);
        const std::vector<std::uint8_t> vArrived = program.Read(1, std::chrono::seconds(1));
        const double dMs = watch.Milliseconds();
        if (vArrived != vByte) {
            std::fprintf(stderr, "byte %d did not arrive\n", i);
            return {};
        }
        if (i >= kWarmUpExchanges) {
            ms.push_back(dMs);
        }
    }
    return ms;
}
