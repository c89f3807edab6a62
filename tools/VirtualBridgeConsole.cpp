/*
 * Turns the result of parsing into an exit status or leave to go on, and supplies the output
 * callbacks and timing that the bridge is built with.
 */
#include "tools/VirtualBridgeConsole.h"

#include "tools/CommandLine.h"

#include <cstdio>

std::optional<int> ExitForCommandLine(const VirtualBridgeCommonOptions* pOptions,
                                      const std::string& strError, const std::string& strUsage) {
    // Null must be ruled out first, because the help flag is read through the pointer.
    if (pOptions == nullptr) {
        PrintLine(stderr, "virtual-bridge: " + strError + " (see virtual-bridge --help)");
        return 2;
    }
    if (pOptions->bHelp) {
        // The usage text ends with its own newline, so PrintLine would add a blank line.
        std::fputs(strUsage.c_str(), stdout);
        return 0;
    }
    return std::nullopt;
}

int Fail(const std::string& strError) {
    PrintLine(stderr, "virtual-bridge: " + strError);
    return 1;
}

VirtualBridgeSinks ConsoleSinks() {
    return {[](const std::string& strLine) { PrintLine(stdout, strLine); },
            [](const std::string& strLine) { PrintLine(stderr, "virtual-bridge: " + strLine); }};
}

VirtualBridgeTiming TimingOf(const VirtualBridgeCommonOptions& options) {
    return {.bPace = options.bPace, .bFlood = options.bFlood};
}
