#pragma once

#include "bridge/UartConfigReport.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The far side of a virtual bridge's UART.
class CUart {
public:
    virtual ~CUart() = default;

    // What the attached line shows: the pseudo-terminal's path, or "loopback".
    virtual const std::string& Describe() const = 0;
    // The descriptor to wait on for bytes from the far end and for room towards it; -1
    // when there is none to wait on.
    virtual int PollFd() const = 0;
    // False when these settings cannot be applied; the old ones stay.
    virtual bool Apply(const UartSettings& settings) = 0;
    // Hands bytes to the far end; returns how many it took now (never blocks).
    virtual std::size_t Send(std::span<const std::uint8_t> bytes) = 0;
    // Takes bytes the far end has sent; returns how many (never blocks).
    virtual std::size_t Receive(std::span<std::uint8_t> buffer) = 0;
    // Whether received bytes still have their time on the wire ahead of them; a loopback's
    // bytes spent it on the way out.
    virtual bool ReceiveTakesWireTime() const = 0;
};
