// virtual-bridge: attaches a simulated bridge until SIGINT or SIGTERM.

#include "dorvel/LoopbackUart.h"
#include "dorvel/PtyUart.h"
#include "dorvel/VirtualBridge.h"
#include "dorvel/VirtualBridgeDir.h"
#include "tools/PtyLink.h"
#include "tools/StopSignals.h"
#include "tools/VirtualBridgeConsole.h"
#include "tools/VirtualBridgeOptions.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    // 1. The command line.
    std::string strError;
    const std::optional<VirtualBridgeOptions> options =
        ParseVirtualBridgeOptions(std::span<const char* const>(argv + 1, argv + argc), strError);
    if (const std::optional<int> nExit =
            ExitForCommandLine(options ? &*options : nullptr, strError, VirtualBridgeUsage())) {
        return *nExit;
    }
    // A reader of the log that goes away must not end the bridge. The stop signals are
    // news for the bridge's loop.
    std::signal(SIGPIPE, SIG_IGN);
    const CUniqueFd fdStop = BlockStopSignals({SIGINT, SIGTERM});
    if (!fdStop.IsValid()) {
        return Fail(std::string("cannot wait for signals: ") + std::strerror(errno));
    }

    // 2. The UART, and the link to it.
    std::unique_ptr<CUart> pUart;
    if (options->bPty) {
        pUart = CPtyUart::Open(strError);
        if (!pUart) {
            return Fail(strError);
        }
    } else {
        pUart = std::make_unique<CLoopbackUart>();
    }
    CPtyLink link;
    if (!options->strLink.empty() && !link.Create(options->strLink, pUart->Describe(), strError)) {
        return Fail(strError);
    }

    // 3. Attach, then serve until a stop signal unplugs the bridge.
    CVirtualBridge bridge(WithRateCap(std::move(pUart), *options), ConsoleSinks(),
                          TimingOf(*options));
    if (!bridge.Attach(VirtualBridgeDir(), options->strSerial, strError)) {
        return Fail(strError);
    }
    bridge.Run(fdStop.Get());
    return 0;
}
