#pragma once

#include "dorvel/Uart.h"
#include "tools/CommandLine.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// What virtual-bridge takes on both systems. Each system's VirtualBridgeOptions adds the
// UART that only it has: a pseudo-terminal on Linux, a TCP port on Windows.
struct VirtualBridgeCommonOptions {
    bool bHelp = false;
    bool bLoopback = false;     // --loopback: the UART sends back every byte
    std::string strSerial;      // --serial NAME, also its serial number: empty for a unique name
    bool bPace = false;         // --pace: bytes take their time on the wire
    bool bFlood = false;        // --flood: input reports as fast as bytes arrive
    std::uint32_t nMaxBaud = 0; // --max-baud B: rates above B are refused; 0 for none
};

// The lines of the usage text for the options that follow the UART's.
inline constexpr const char* kVirtualBridgeCommonUsage =
    "  --serial NAME  the bridge's name and serial number (letters, digits, '-', '_',\n"
    "                 '.'); default: a unique name, and no serial number\n"
    "  --pace         the UART takes as long as the configured baud rate, parity and stop\n"
    "                 bits take on a real wire, in both directions\n"
    "  --flood        send input reports as soon as bytes arrive, as many as they fill,\n"
    "                 not one a millisecond as a full-speed bridge is polled: faster than\n"
    "                 any real bridge, so a burst can overflow a handle's queue of 63\n"
    "                 reports (for stress tests and benchmarks)\n"
    "  --max-baud B   the UART refuses rates above B, as a real bridge's does past what\n"
    "                 its clock divides to (default: it takes every rate it can)\n"
    "--pace and --flood are independent: one times the wire, the other the reports.\n";

// Takes the arguments (after the program name): those above into options, the system's own
// with takeSystemOption; false with the reason in strError at the first refusal.
bool TakeVirtualBridgeOptions(std::span<const char* const> args,
                              VirtualBridgeCommonOptions& options,
                              const OptionTaker& takeSystemOption, std::string& strError);

// The UART the options ask for around the system's own: one that refuses rates above
// --max-baud when it is given.
std::unique_ptr<CUart> WithRateCap(std::unique_ptr<CUart> pUart,
                                   const VirtualBridgeCommonOptions& options);

// The check that needs the whole command line: a name given is one a bridge can have.
bool CheckVirtualBridgeName(const VirtualBridgeCommonOptions& options, std::string& strError);
