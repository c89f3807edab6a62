#pragma once

#include <cstdint>
#include <optional>

// The line settings of a pseudo-terminal that a terminal program sets and a UART has: the
// rate (any the kernel can hold, not only the named ones) and the stop bits.
struct PtyLineSettings {
    std::uint32_t nBaud = 0;
    bool bTwoStopBits = false;

    bool operator==(const PtyLineSettings&) const = default;
};

// The settings of the pseudo-terminal on fd (either end); empty when they cannot be read.
std::optional<PtyLineSettings> ReadPtyLine(int fd);

// Makes the line pass bytes untouched (no echo, no line editing, no translation, 8 bits,
// no flow control characters), with these settings, and in external-processing mode, so
// that each later change of its settings is told to the master in packet mode. False
// with errno set when the kernel refused.
bool SetUpPtyLine(int fd, const PtyLineSettings& settings);

// Sets external-processing mode again when a terminal program cleared it, so that changes
// go on being told. False with errno set when the settings cannot be read or written.
bool KeepExternalProcessing(int fd);
