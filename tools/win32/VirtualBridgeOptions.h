#pragma once

#include "tools/VirtualBridgeCommonOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The command line of virtual-bridge.exe: the options of both systems, and a TCP port as
// the UART, since Windows has no pseudo-terminal.
struct VirtualBridgeOptions : VirtualBridgeCommonOptions {
    bool bTcp = false;          // --tcp PORT: the UART's far end is a client on 127.0.0.1
    std::uint16_t nTcpPort = 0; // 0: a port the system picks, named in the "attached" line
};

std::string VirtualBridgeUsage();

// Empty with the reason in strError when the arguments (after the program name) are bad.
std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError);
