#pragma once

#include "bridge/BridgeLibrary.h"
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/SocketBridge.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

// The steps of bridge-tty's main that are the same on every system. Each system's main
// adds what only it has: its stop (signals on Linux, the console's control events on
// Windows) and, on Linux, the pseudo-terminal.

// "bridge-tty: " and the error, on standard error.
void PrintBridgeTtyError(const std::string& strError);
// The error, and the exit status of a bridge or a port that cannot be used.
int FailBridgeTty(const std::string& strError);

// The command line: the options, or the exit status when there is nothing more to do
// (--help with strUsage, --version, or a bad argument, said on standard error).
std::optional<BridgeTtyOptions> TakeBridgeTtyCommandLine(std::span<const char* const> args,
                                                         const std::string& strUsage, int& nExit);

// The companion library beside the executable, and nowhere else; false, said on standard
// error, when it cannot be bound.
bool BindLibraryBeside(CBridgeLibrary& library);

// --list: each bridge's position and serial number, a line each; the exit status.
int ListBridges(const CBridgeLibrary& library);

CBridgeChoice ChosenBridge(const BridgeTtyOptions& options);
// The event lines on standard output, the errors on standard error.
TtyOutput StandardOutput();

// The bridge on the TCP port of the options (--rfc2217 or --tcp); fnRunUntilStop runs the
// bridge's loop until the system's stop asks it to end (CSocketBridge::Stop). The exit
// status.
int ServeSocket(const CBridgeLibrary& library, const BridgeTtyOptions& options,
                const std::function<void(CSocketBridge&)>& fnRunUntilStop);
