// bridge-tty: a bridge's UART as a pseudo-terminal, until SIGINT, SIGTERM or SIGHUP.

#include "bridge/BridgeChoice.h"
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "platform/FileNames.h"
#include "platform/Module.h"
#include "tools/CommandLine.h"
#include "tools/PtyLink.h"
#include "tools/StopSignals.h"
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/SerialPty.h"
#include "tools/bridge-tty/TtyBridge.h"
#include "tools/bridge-tty/TtyLinkPath.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void PrintError(const std::string& strError) {
    PrintLine(stderr, "bridge-tty: " + strError);
}

int Fail(const std::string& strError) {
    PrintError(strError);
    return 1;
}

// The companion library beside the executable, and nowhere else.
bool BindLibrary(CBridgeLibrary& library) {
    const std::u16string path = MakeModulePath(AfxGetInstanceHandle(), kBridgeLibraryName);
    switch (library.Bind(path)) {
    case BridgeBinding::Bound:
        return true;
    case BridgeBinding::NoLibrary:
        PrintError("cannot load " + ToNativeFileName(path) + ": " +
                   ToNativeFileName(GetLastLoadError()));
        return false;
    case BridgeBinding::MissingFunction:
        PrintError(ToNativeFileName(path) + " lacks one of the bridge functions");
        return false;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // 1. The command line.
    std::string strError;
    const std::optional<BridgeTtyOptions> options =
        ParseBridgeTtyOptions(std::span<const char* const>(argv + 1, argv + argc), strError);
    if (!options) {
        PrintError(strError + " (see bridge-tty --help)");
        return 2;
    }
    if (options->bHelp) {
        std::fputs(BridgeTtyUsage().c_str(), stdout);
        return 0;
    }
    if (options->bVersion) {
        PrintLine(stdout, "bridge-tty " TAVRIN_VERSION);
        return 0;
    }

    // 2. Stop signals are read as news by the loop, so they are blocked before any thread
    // starts, and every thread inherits that. A reader of the output that goes away must
    // not end the bridge.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGHUP: the terminal window it runs in closing.
    const CUniqueFd fdStop = BlockStopSignals({SIGINT, SIGTERM, SIGHUP});
    if (!fdStop.IsValid()) {
        return Fail("cannot wait for signals");
    }

    // 3. The library.
    CBridgeLibrary library;
    if (!BindLibrary(library)) {
        return 1;
    }
    if (options->bList) {
        const std::vector<std::string> vSerials = ListBridgeSerials(library);
        for (std::size_t i = 0; i < vSerials.size(); ++i) {
            PrintLine(stdout,
                      std::to_string(i + 1) + ' ' + (vSerials[i].empty() ? "-" : vSerials[i]));
        }
        return 0;
    }

    // 4. The pseudo-terminal and its link.
    std::string strLink = options->strLink;
    if (strLink.empty()) {
        const std::optional<std::string> defaultLink =
            DefaultTtyLinkPath(options->nBridge, options->strSerial, strError);
        if (!defaultLink) {
            return Fail(strError);
        }
        strLink = *defaultLink;
    }
    if (!IsFreeForTtyLink(strLink, strError)) {
        return Fail(strError);
    }
    const std::unique_ptr<CSerialPty> pPty =
        CSerialPty::Open({options->nBaud, options->bTwoStopBits}, strError);
    if (!pPty) {
        return Fail(strError);
    }
    CPtyLink link;
    if (!link.Create(strLink, pPty->TerminalPath(), strError)) {
        return Fail(strError);
    }

    // 5. The bridge, served until a stop signal.
    CTtyBridge bridge(library, *pPty,
                      options->strSerial.empty()
                          ? CBridgeChoice::AtPosition(options->nBridge - 1)
                          : CBridgeChoice::WithSerialNumber(options->strSerial),
                      options->eParity, options->nBacklogBytes,
                      {[](const std::string& strLine) { PrintLine(stdout, strLine); }, PrintError});
    if (!bridge.Start()) {
        return 1;
    }
    PrintLine(stdout, "ready " + strLink + " " + pPty->TerminalPath());
    bridge.Run(fdStop.Get());
    return 0;
}
