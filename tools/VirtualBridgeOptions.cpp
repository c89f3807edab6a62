#include "tools/VirtualBridgeOptions.h"

#include "dorvel/BridgeName.h"
#include "tools/CommandLine.h"

#include <string_view>

std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError) {
    VirtualBridgeOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        bool bOk = true;
        if (arg == "--help" || arg == "-h") {
            options.bHelp = true;
        } else if (arg == "--pty") {
            bOk = TakeFlag(arg, options.bPty, strError);
        } else if (arg == "--loopback") {
            bOk = TakeFlag(arg, options.bLoopback, strError);
        } else if (arg == "--pace") {
            bOk = TakeFlag(arg, options.bPace, strError);
        } else if (arg == "--flood") {
            bOk = TakeFlag(arg, options.bFlood, strError);
        } else if (arg == "--link") {
            bOk = TakeValue(args, i, options.strLink, "a path", strError);
        } else if (arg == "--serial") {
            bOk = TakeValue(args, i, options.strSerial, "a name", strError);
        } else if (arg.starts_with("-")) {
            strError = "unknown option " + std::string(arg);
            bOk = false;
        } else {
            strError = "unexpected argument " + std::string(arg);
            bOk = false;
        }
        if (!bOk) {
            return std::nullopt;
        }
    }
    if (options.bHelp) {
        return options;
    }
    if (options.bPty == options.bLoopback) {
        strError = "give exactly one of --pty and --loopback";
        return std::nullopt;
    }
    if (!options.strLink.empty() && !options.bPty) {
        strError = "--link needs --pty";
        return std::nullopt;
    }
    if (!options.strSerial.empty() && !IsValidBridgeName(options.strSerial)) {
        strError = "not a usable name: " + options.strSerial +
                   " (1 to 64 letters, digits, '-', '_' or '.', not starting with '.')";
        return std::nullopt;
    }
    return options;
}
