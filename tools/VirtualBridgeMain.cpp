// virtual-bridge: attaches a simulated bridge until SIGINT or SIGTERM.

#include "dorvel/LoopbackUart.h"
#include "dorvel/PtyUart.h"
#include "dorvel/VirtualBridge.h"
#include "dorvel/VirtualBridgeDir.h"
#include "tools/CommandLine.h"
#include "tools/PtyLink.h"
#include "tools/StopSignals.h"
#include "tools/VirtualBridgeOptions.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

int Fail(const std::string& strError) {
    PrintLine(stderr, "virtual-bridge: " + strError);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // 1. The command line.
    std::string strError;
    const std::optional<VirtualBridgeOptions> options =
        ParseVirtualBridgeOptions(std::span<const char* const>(argv + 1, argv + argc), strError);
    if (!options) {
        PrintLine(stderr, "virtual-bridge: " + strError + " (see virtual-bridge --help)");
        return 2;
    }
    if (options->bHelp) {
        std::fputs(VirtualBridgeUsage().c_str(), stdout);
        return 0;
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
    CVirtualBridge bridge(
        std::move(pUart),
        {[](const std::string& strLine) { PrintLine(stdout, strLine); },
         [](const std::string& strLine) { PrintLine(stderr, "virtual-bridge: " + strLine); }},
        {.bPace = options->bPace, .bFlood = options->bFlood});
    if (!bridge.Attach(VirtualBridgeDir(), options->strSerial, strError)) {
        return Fail(strError);
    }
    bridge.Run(fdStop.Get());
    return 0;
}
