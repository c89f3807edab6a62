#pragma once

#include "bridge/ComPortOption.h"
#include "bridge/UartConfigReport.h"

// What an RFC 2217 port keeps for its client: the bridge's UART settings, and the DTR and
// RTS a client set. The bridge has no modem lines, but a client sets both on open and
// waits for their answer, so they are kept as asked.
struct ComPortState {
    UartSettings uart;
    bool bDtr = true;
    bool bRts = true;

    bool operator==(const ComPortState&) const = default;
};

// The state a request asks for, as far as the bridge can take it: the bridge's UART
// carries 8 data bits, one or two stop bits, no, odd or even parity, and any rate above 0,
// so a query, 7 data bits, 1.5 stop bits, mark and space leave the settings as they are.
// Whether the bridge takes the rate only the bridge tells: the caller applies the UART
// settings when they differ, and keeps the old ones when the bridge refuses them.
ComPortState RequestedComPortState(const ComPortState& now, const ComPortRequest& request);

// The answer to a request with the state now in force, as RFC 2217 has it: the value in
// force, which tells a client that asked for another that it was refused; no flow control
// whatever kind was asked, BREAK off, the masks and the purge as asked. The signature's
// answer carries a text and is built on its own (AppendComPortSignature).
ComPortRequest ComPortAnswer(const ComPortRequest& request, const ComPortState& inForce);
