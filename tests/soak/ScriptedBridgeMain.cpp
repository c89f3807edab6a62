// scripted-bridge: attaches a bridge that sends the input reports of a script, until
// SIGTERM or SIGINT unplugs it.
//
//   scripted-bridge --serial NAME [--script FILE] [--unplug-on-config] [--unplug-on-open N]

#include "tests/soak/ScriptedBridge.h"
#include "tools/CommandLine.h"
#include "tools/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool ParseArguments(int argc, char** argv, CScriptedBridge::Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (strArg == "--serial" && bHasValue) {
            options.strName = argv[++i];
        } else if (strArg == "--script" && bHasValue) {
            std::ifstream file(argv[++i]);
            std::stringstream text;
            text << file.rdbuf();
            if (!file) {
                return false;
            }
            options.vScript = ParseReportScript(text.str());
        } else if (strArg == "--unplug-on-config") {
            options.bUnplugOnConfig = true;
        } else if (strArg == "--unplug-on-open" && bHasValue) {
            options.nUnplugOnOpen = std::stoi(argv[++i]);
        } else {
            return false;
        }
    }
    return !options.strName.empty();
}

} // namespace

int main(int argc, char** argv) {
    CScriptedBridge::Options options;
    if (!ParseArguments(argc, argv, options)) {
        PrintLine(stderr, "usage: scripted-bridge --serial NAME [--script FILE] "
                          "[--unplug-on-config] [--unplug-on-open N]");
        return 2;
    }
    // The stop signals arrive as a descriptor the bridge's loop waits on.
    const CUniqueFd fdStop = BlockStopSignals({SIGTERM, SIGINT});

    CScriptedBridge bridge(std::move(options),
                           [](const std::string& strLine) { PrintLine(stdout, strLine); });
    std::string strError;
    if (!fdStop.IsValid() || !bridge.Attach(strError)) {
        PrintLine(stderr, "scripted-bridge: " + strError);
        return 1;
    }
    bridge.Run(fdStop.Get());
    return 0;
}
