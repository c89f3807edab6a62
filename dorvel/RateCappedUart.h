#pragma once

#include "dorvel/Uart.h"

#include <cstdint>
#include <memory>

// A UART that refuses rates above a top rate, as a real bridge's UART does past what its
// clock divides to; everything else is the UART it wraps. It gives a virtual bridge whose
// UART takes every rate (a loopback, a TCP port) a rate it refuses, as a client sees it
// refused.
class CRateCappedUart : public CUart {
public:
    CRateCappedUart(std::unique_ptr<CUart> pUart, std::uint32_t nMaxBaud)
        : m_pUart(std::move(pUart)), m_nMaxBaud(nMaxBaud) {}

    const std::string& Describe() const override { return m_pUart->Describe(); }
    int PollFd() const override { return m_pUart->PollFd(); }
    bool Apply(const UartSettings& settings) override {
        return settings.nBaud <= m_nMaxBaud && m_pUart->Apply(settings);
    }
    std::size_t Send(std::span<const std::uint8_t> bytes) override { return m_pUart->Send(bytes); }
    std::size_t Receive(std::span<std::uint8_t> buffer) override {
        return m_pUart->Receive(buffer);
    }
    bool ReceiveTakesWireTime() const override { return m_pUart->ReceiveTakesWireTime(); }

private:
    const std::unique_ptr<CUart> m_pUart;
    const std::uint32_t m_nMaxBaud;
};
