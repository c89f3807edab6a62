// bridge-tty: a bridge's UART as a pseudo-terminal or a TCP port, until SIGINT, SIGTERM or
// SIGHUP.

#include "bridge/BridgeChoice.h"
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "platform/FileNames.h"
#include "platform/Module.h"
#include "platform/TcpServer.h"
#include "tools/CommandLine.h"
#include "tools/PtyLink.h"
#include "tools/StopSignals.h"
#include "tools/StopWatcher.h"
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/SerialPty.h"
#include "tools/bridge-tty/SocketBridge.h"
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

CBridgeChoice ChosenBridge(const BridgeTtyOptions& options) {
    return options.strSerial.empty() ? CBridgeChoice::AtPosition(options.nBridge - 1)
                                     : CBridgeChoice::WithSerialNumber(options.strSerial);
}

TtyOutput StandardOutput() {
    return {[](const std::string& strLine) { PrintLine(stdout, strLine); }, PrintError};
}

// The bridge on a TCP port, served until a stop signal.
int ServeSocket(const CBridgeLibrary& library, const BridgeTtyOptions& options, int fdStop) {
    // 1. The port first: one that is taken ends the run before the bridge is touched.
    std::string strError;
    const std::unique_ptr<CTcpServer> pServer =
        CTcpServer::Listen(options.strListenAddress, options.nListenPort, strError);
    if (!pServer) {
        return Fail(strError);
    }
    if (options.bAddressNamed) {
        PrintError("warning: RFC 2217 and raw TCP have no authentication and no encryption: "
                   "whoever reaches " +
                   pServer->ListenEndpoint() + " drives the bridge");
    }

    // 2. The bridge, with the line of the command line until a client sets its own.
    const bool bRfc2217 = options.ePort == ETtyPort::Rfc2217;
    CSocketBridge bridge(
        library, *pServer, ChosenBridge(options),
        CClientProtocol(bRfc2217 ? CClientProtocol::EKind::Rfc2217 : CClientProtocol::EKind::Raw,
                        "Tavrin bridge-tty " TAVRIN_VERSION),
        {options.nBaud, options.bTwoStopBits ? 2 : 1, options.eParity}, options.nBacklogBytes,
        StandardOutput());
    if (!bridge.Start()) {
        return 1;
    }
    PrintLine(stdout, "listening " + pServer->ListenEndpoint());

    // 3. Clients, one at a time, until a stop signal.
    const CStopWatcher watcher(fdStop, [&bridge] { bridge.Stop(); });
    bridge.Run();
    return 0;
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
    if (options->ePort != ETtyPort::Pty) {
        return ServeSocket(library, *options, fdStop.Get());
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
    CTtyBridge bridge(library, *pPty, ChosenBridge(*options), options->eParity,
                      options->nBacklogBytes, StandardOutput());
    if (!bridge.Start()) {
        return 1;
    }
    PrintLine(stdout, "ready " + strLink + " " + pPty->TerminalPath());
    bridge.Run(fdStop.Get());
    return 0;
}
