// bridge-tty: a bridge's UART as a pseudo-terminal or a TCP port, until SIGINT, SIGTERM or
// SIGHUP.

#include "tools/CommandLine.h"
#include "tools/PtyLink.h"
#include "tools/StopSignals.h"
#include "tools/StopWatcher.h"
#include "tools/bridge-tty/BridgeTtyService.h"
#include "tools/bridge-tty/SerialPty.h"
#include "tools/bridge-tty/TtyBridge.h"
#include "tools/bridge-tty/TtyLinkPath.h"

#include <csignal>
#include <string>

int main(int argc, char** argv) {
    // 1. The command line.
    int nExit = 0;
    const std::optional<BridgeTtyOptions> options = TakeBridgeTtyCommandLine(
        std::span<const char* const>(argv + 1, argv + argc), BridgeTtyUsage(), nExit);
    if (!options) {
        return nExit;
    }

    // 2. Stop signals are read as news by the loop, so they are blocked before any thread
    // starts, and every thread inherits that. A reader of the output that goes away must
    // not end the bridge.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGHUP: the terminal window it runs in closing.
    const CUniqueFd fdStop = BlockStopSignals({SIGINT, SIGTERM, SIGHUP});
    if (!fdStop.IsValid()) {
        return FailBridgeTty("cannot wait for signals");
    }

    // 3. The library.
    CBridgeLibrary library;
    if (!BindLibraryBeside(library)) {
        return 1;
    }
    if (options->bList) {
        return ListBridges(library);
    }
    if (options->ePort != ETtyPort::Pty) {
        // The loop waits on the port, not on descriptors of its own: a watcher stops it.
        return ServeSocket(library, *options, [&fdStop](CSocketBridge& bridge) {
            const CStopWatcher watcher(fdStop.Get(), [&bridge] { bridge.Stop(); });
            bridge.Run();
        });
    }

    // 4. The pseudo-terminal and its link.
    std::string strError;
    std::string strLink = options->strLink;
    if (strLink.empty()) {
        const std::optional<std::string> defaultLink =
            DefaultTtyLinkPath(options->nBridge, options->strSerial, strError);
        if (!defaultLink) {
            return FailBridgeTty(strError);
        }
        strLink = *defaultLink;
    }
    if (!IsFreeForTtyLink(strLink, strError)) {
        return FailBridgeTty(strError);
    }
    const std::unique_ptr<CSerialPty> pPty =
        CSerialPty::Open({options->nBaud, options->bTwoStopBits}, strError);
    if (!pPty) {
        return FailBridgeTty(strError);
    }
    CPtyLink link;
    if (!link.Create(strLink, pPty->TerminalPath(), strError)) {
        return FailBridgeTty(strError);
    }

    // 5. The bridge, served until a stop signal.
    CTtyBridge bridge(library, *pPty, ChosenBridge(*options), options->eParity,
                      options->nBacklogBytes, StandardOutput());
    if (!bridge.Start()) {
        return 1;
    }
    PrintLine(stdout, "ready " + strLink + " " + pPty->TerminalPath());
    bridge.Run(fdStop.Get());
    return 0;
}
