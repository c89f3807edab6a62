/*
 * Carries bridge-tty from its arguments to a bridge served on a TCP port, in steps that a main
 * calls in turn. The library must be bound before ListBridges or ServeSocket, since both work
 * through it. Event lines go to standard output and errors to standard error, so the two can be
 * read apart. The exit status is 0 after a completed run, 1 when a bridge or port cannot be used
 * and 2 for a bad command line.
 */
#include "tools/bridge-tty/BridgeTtyService.h"

#include "platform/FileNames.h"
#include "platform/Module.h"
#include "platform/TcpServer.h"
#include "tools/CommandLine.h"

#include <cstdio>
#include <vector>

void PrintBridgeTtyError(const std::string& strError) {
    PrintLine(stderr, "bridge-tty: " + strError);
}

int FailBridgeTty(const std::string& strError) {
    PrintBridgeTtyError(strError);
    return 1;
}

// nExit is written only when the result is empty, so a caller reads it only then. With both --help
// and --version given, the help wins.
std::optional<BridgeTtyOptions> TakeBridgeTtyCommandLine(std::span<const char* const> args,
                                                         const std::string& strUsage, int& nExit) {
    std::string strError;
    std::optional<BridgeTtyOptions> options = ParseBridgeTtyOptions(args, strError);
    if (!options) {
        PrintBridgeTtyError(strError + " (see bridge-tty --help)");
        nExit = 2;
        return std::nullopt;
    }
    if (options->bHelp) {
        std::fputs(strUsage.c_str(), stdout);
        nExit = 0;
        return std::nullopt;
    }
    if (options->bVersion) {
        PrintLine(stdout, "bridge-tty " TAVRIN_VERSION);
        nExit = 0;
        return std::nullopt;
    }
    return options;
}

bool BindLibraryBeside(CBridgeLibrary& library) {
    const std::u16string path = MakeModulePath(AfxGetInstanceHandle(), kBridgeLibraryName);
    switch (library.Bind(path)) {
    case BridgeBinding::Bound:
        return true;
    case BridgeBinding::NoLibrary:
        PrintBridgeTtyError("cannot load " + ToNativeFileName(path) + ": " +
                            ToNativeFileName(GetLastLoadError()));
        return false;
    case BridgeBinding::MissingFunction:
        PrintBridgeTtyError(ToNativeFileName(path) + " lacks one of the bridge functions");
        return false;
    }
    // Covers a value outside the cases above; without it, control could run off the end of a
    // function that must return one.
    return false;
}

int ListBridges(const CBridgeLibrary& library) {
    const std::vector<std::string> vSerials = ListBridgeSerials(library);
    for (std::size_t i = 0; i < vSerials.size(); ++i) {
        // Positions are printed from 1, as --bridge takes them: a second bridge without a serial
        // number gives "2 -".
        PrintLine(stdout, std::to_string(i + 1) + ' ' + (vSerials[i].empty() ? "-" : vSerials[i]));
    }
    return 0;
}

CBridgeChoice ChosenBridge(const BridgeTtyOptions& options) {
    // The options count from 1 and AtPosition from 0, so the default --bridge 1 becomes 0. A
    // serial number, when there is one, overrides the position.
    return options.strSerial.empty() ? CBridgeChoice::AtPosition(options.nBridge - 1)
                                     : CBridgeChoice::WithSerialNumber(options.strSerial);
}

TtyOutput StandardOutput() {
    return {[](const std::string& strLine) { PrintLine(stdout, strLine); }, PrintBridgeTtyError};
}

int ServeSocket(const CBridgeLibrary& library, const BridgeTtyOptions& options,
                const std::function<void(CSocketBridge&)>& fnRunUntilStop) {
    // 1. The port first: one that is taken ends the run before the bridge is touched.
    std::string strError;
    // Declared before the bridge that is given a reference to it, so the server is destroyed after
    // that bridge.
    const std::unique_ptr<CTcpServer> pServer =
        CTcpServer::Listen(options.strListenAddress, options.nListenPort, strError);
    if (!pServer) {
        return FailBridgeTty(strError);
    }
    if (options.bAddressNamed) {
        PrintBridgeTtyError("warning: RFC 2217 and raw TCP have no authentication and no "
                            "encryption: whoever reaches " +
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
    // Printed only once the server listens and the bridge has started, so a script can wait for
    // this line before it connects.
    PrintLine(stdout, "listening " + pServer->ListenEndpoint());

    // 3. Clients, one at a time, until the stop.
    fnRunUntilStop(bridge);
    return 0;
}
