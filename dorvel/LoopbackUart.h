#pragma once

#include "dorvel/Uart.h"

#include <deque>

// A UART whose transmit line is wired to its receive line: every byte sent comes back.
// Like a UART's receive FIFO it holds only a few bytes: it takes more once they have been
// received, so a sender faster than the bridge's input reports is held back, not buffered.
class CLoopbackUart : public CUart {
public:
    static constexpr std::size_t kHeldBytes = 256;

    const std::string& Describe() const override { return m_strName; }
    int PollFd() const override { return -1; }
    bool Apply(const UartSettings& /*settings*/) override { return true; }
    std::size_t Send(std::span<const std::uint8_t> bytes) override;
    std::size_t Receive(std::span<std::uint8_t> buffer) override;
    bool ReceiveTakesWireTime() const override { return false; }

private:
    std::string m_strName = "loopback";
    std::deque<std::uint8_t> m_dqLine;
};
