#pragma once

#include "dorvel/BridgeWire.h"
#include "tools/VirtualBridgeCommonOptions.h"

#include <optional>
#include <string>

// What virtual-bridge's main does alike on both systems: the bridge's news goes to
// standard output, a flushed line each for a script or a test to wait for; warnings and
// faults go to standard error under the program's name.

// The end of step 1, reading the command line: an exit status when there is nothing more
// to do, 2 once the fault in strError is named (pOptions is null then) or 0 once --help
// has printed strUsage; else nullopt.
std::optional<int> ExitForCommandLine(const VirtualBridgeCommonOptions* pOptions,
                                      const std::string& strError, const std::string& strUsage);

// Names the fault that ends the program; returns its exit status, 1.
int Fail(const std::string& strError);

// The bridge's news and warnings as above.
VirtualBridgeSinks ConsoleSinks();

// The timing that --pace and --flood ask for.
VirtualBridgeTiming TimingOf(const VirtualBridgeCommonOptions& options);
