#pragma once

#include <optional>
#include <span>
#include <string>

// The command line of virtual-bridge.
struct VirtualBridgeOptions {
    bool bHelp = false;
    bool bPty = false;      // --pty: the UART is a pseudo-terminal
    bool bLoopback = false; // --loopback: the UART sends back every byte
    std::string strLink;    // --link PATH: a symbolic link to the pseudo-terminal
    std::string strSerial;  // --serial NAME: empty for a unique name
    bool bPace = false;     // --pace: bytes take their time on the wire
    bool bFlood = false;    // --flood: input reports as fast as bytes arrive
};

inline constexpr const char* kVirtualBridgeUsage =
    "Usage: virtual-bridge --pty [--link PATH] [--serial NAME] [--pace] [--flood]\n"
    "       virtual-bridge --loopback [--serial NAME] [--pace] [--flood]\n"
    "Attaches a simulated bridge until SIGINT or SIGTERM, which unplug it.\n"
    "  --pty          the UART is a pseudo-terminal; any terminal program can open it\n"
    "  --link PATH    also make PATH a symbolic link to the pseudo-terminal\n"
    "  --loopback     the UART sends back every byte it is given\n"
    "  --serial NAME  the bridge's name (letters, digits, '-', '_', '.'); default: unique\n"
    "  --pace         the UART takes as long as the configured baud rate, parity and stop\n"
    "                 bits take on a real wire, in both directions\n"
    "  --flood        send input reports as soon as bytes arrive, as many as they fill,\n"
    "                 not one a millisecond as a full-speed bridge is polled: faster than\n"
    "                 any real bridge, so a burst can overflow a handle's queue of 63\n"
    "                 reports (for stress tests and benchmarks)\n"
    "--pace and --flood are independent: one times the wire, the other the reports.\n"
    "The bridge listens in $DORVEL_VIRTUAL_DIR, else $XDG_RUNTIME_DIR/dorvel, else\n"
    "/tmp/dorvel-UID.\n";

// Empty with the reason in strError when the arguments (after the program name) are bad.
std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError);
