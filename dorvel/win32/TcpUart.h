#pragma once

#include "dorvel/Uart.h"

#include <winsock2.h>

#include <cstdint>
#include <memory>
#include <string>

// A UART whose far end is a TCP client on 127.0.0.1, one at a time, since Windows has no
// pseudo-terminal: PuTTY in raw mode, ncat, or pyserial's socket:// can be that end. The
// bytes a client sends are the bytes the UART receives; the bytes the UART sends go to the
// client. With no client attached the line is open: what is sent is lost, as on a wire with
// nothing at its end. Further clients wait in the listen backlog until the first leaves.
// The settings of configuration reports have no meaning on a socket, and are kept only
// by the bridge.
class CTcpUart : public CUart {
public:
    // nPort 0 takes a port the system picks; Describe() names the one taken. Null on
    // failure, with the reason in strError.
    static std::unique_ptr<CTcpUart> Listen(std::uint16_t nPort, std::string& strError);
    ~CTcpUart() override;
    CTcpUart(const CTcpUart&) = delete;
    CTcpUart& operator=(const CTcpUart&) = delete;

    const std::string& Describe() const override { return m_strName; }
    int PollFd() const override { return -1; }
    bool Apply(const UartSettings& /*settings*/) override { return true; }
    std::size_t Send(std::span<const std::uint8_t> bytes) override;
    std::size_t Receive(std::span<std::uint8_t> buffer) override;
    bool ReceiveTakesWireTime() const override { return true; }

    // Set when a client comes or goes, has sent bytes, or has room again; the bridge waits
    // on it. Send() and Receive() take the news and clear it.
    HANDLE Event() const { return m_hEvent; }

private:
    CTcpUart() = default;
    // Takes the news of both sockets, which clears the event, and a client that waits;
    // returns what happened (FD_READ, FD_WRITE ...).
    long TakeNews();
    void Disconnect();

    bool m_bStarted = false; // WSAStartup succeeded
    SOCKET m_listener = INVALID_SOCKET;
    SOCKET m_client = INVALID_SOCKET;
    WSAEVENT m_hEvent = WSA_INVALID_EVENT;
    std::string m_strName;
};
