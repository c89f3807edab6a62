#pragma once

#include "dorvel/Uart.h"
#include "platform/posix/UniqueFd.h"

#include <memory>

// A UART whose far end is a pseudo-terminal: a terminal program opens the slave side
// (Describe() gives its path) and talks to the bridge as to a serial port. The settings
// of each configuration report become the slave's termios settings.
class CPtyUart : public CUart {
public:
    // Null on failure, with the reason in strError.
    static std::unique_ptr<CPtyUart> Open(std::string& strError);

    const std::string& Describe() const override { return m_strSlavePath; }
    int PollFd() const override { return m_fdMaster.Get(); }
    bool Apply(const UartSettings& settings) override;
    std::size_t Send(std::span<const std::uint8_t> bytes) override;
    std::size_t Receive(std::span<std::uint8_t> buffer) override;
    bool ReceiveTakesWireTime() const override { return true; }

private:
    CPtyUart(CUniqueFd fdMaster, CUniqueFd fdSlave, std::string strSlavePath);

    CUniqueFd m_fdMaster;
    // Held open so that the master never sees a hang-up while no terminal program is
    // attached, and the settings stay when one closes.
    CUniqueFd m_fdSlave;
    std::string m_strSlavePath;
};
