#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The command line of virtual-bridge.exe.
struct VirtualBridgeOptions {
    bool bHelp = false;
    bool bLoopback = false;     // --loopback: the UART sends back every byte
    bool bTcp = false;          // --tcp PORT: the UART's far end is a client on 127.0.0.1
    std::uint16_t nTcpPort = 0; // 0: a port the system picks, named in the "attached" line
    std::string strSerial;      // --serial NAME: empty for a unique name
    bool bPace = false;         // --pace: bytes take their time on the wire
    bool bFlood = false;        // --flood: input reports as fast as bytes arrive
};

inline constexpr const char* kVirtualBridgeUsage =
    "Usage: virtual-bridge --loopback [--serial NAME] [--pace] [--flood]\n"
    "       virtual-bridge --tcp PORT [--serial NAME] [--pace] [--flood]\n"
    "Attaches a simulated bridge until Ctrl+C, or until its standard input ends when that\n"
    "is a pipe; either unplugs it.\n"
    "  --loopback     the UART sends back every byte it is given\n"
    "  --tcp PORT     the UART's far end is one TCP client at a time on 127.0.0.1:PORT\n"
    "                 (PuTTY in raw mode, ncat, or pyserial's socket://); with 0 the\n"
    "                 system picks the port, and the \"attached\" line names it\n"
    "  --serial NAME  the bridge's name (letters, digits, '-', '_', '.'); default: unique\n"
    "  --pace         the UART takes as long as the configured baud rate, parity and stop\n"
    "                 bits take on a real wire, in both directions\n"
    "  --flood        send input reports as soon as bytes arrive, as many as they fill,\n"
    "                 not one a millisecond as a full-speed bridge is polled: faster than\n"
    "                 any real bridge, so a burst can overflow a handle's queue of 63\n"
    "                 reports (for stress tests and benchmarks)\n"
    "--pace and --flood are independent: one times the wire, the other the reports.\n"
    "The bridge's file goes in %DORVEL_VIRTUAL_DIR%, else %LOCALAPPDATA%\\dorvel.\n";

// Empty with the reason in strError when the arguments (after the program name) are bad.
std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError);
