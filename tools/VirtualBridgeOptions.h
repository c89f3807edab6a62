#pragma once

#include "tools/VirtualBridgeCommonOptions.h"

#include <optional>
#include <span>
#include <string>

// The command line of virtual-bridge: the options of both systems, and a pseudo-terminal
// as the UART.
struct VirtualBridgeOptions : VirtualBridgeCommonOptions {
    bool bPty = false;   // --pty: the UART is a pseudo-terminal
    std::string strLink; // --link PATH: a symbolic link to the pseudo-terminal
};

std::string VirtualBridgeUsage();

// Empty with the reason in strError when the arguments (after the program name) are bad.
std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError);
