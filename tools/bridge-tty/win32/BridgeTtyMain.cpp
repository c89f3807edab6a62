// bridge-tty.exe: a bridge's UART as a TCP port, until Ctrl+C, Ctrl+Break or the console
// window's closing. Windows has no pseudo-terminal: a port is always named.

#include "tools/bridge-tty/BridgeTtyService.h"
#include "tools/win32/ConsoleStop.h"

int main(int argc, char** argv) {
    // 1. What stops it, from the start: a stop during the start ends the loop as soon as it
    // runs. Last to go, so that a closing console waits for everything else.
    CConsoleStop stop;

    // 2. The command line, which must name a port.
    int nExit = 0;
    const std::optional<BridgeTtyOptions> options = TakeBridgeTtyCommandLine(
        std::span<const char* const>(argv + 1, argv + argc), BridgeTtyUsage(), nExit);
    if (!options) {
        return nExit;
    }
    if (options->ePort == ETtyPort::Pty && !options->bList) {
        PrintBridgeTtyError("Windows has no pseudo-terminal: give --rfc2217 [ADDR:]PORT or --tcp "
                            "[ADDR:]PORT (see bridge-tty --help)");
        return 2;
    }

    // 3. The library.
    CBridgeLibrary library;
    if (!BindLibraryBeside(library)) {
        return 1;
    }
    if (options->bList) {
        return ListBridges(library);
    }

    // 4. The bridge on its port, served until a stop.
    return ServeSocket(library, *options, [](CSocketBridge& bridge) {
        const CConsoleStop::CWatch watch([&bridge] { bridge.Stop(); });
        bridge.Run();
    });
}
