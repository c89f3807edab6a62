#include "tools/win32/VirtualBridgeOptions.h"

#include "dorvel/BridgeName.h"
#include "tools/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {

bool ParsePort(const std::string& strText, std::uint16_t& nPort, std::string& strError) {
    unsigned nValue = 0;
    const auto [pEnd, error] =
        std::from_chars(strText.data(), strText.data() + strText.size(), nValue);
    if (error != std::errc() || pEnd != strText.data() + strText.size() || nValue > 65535) {
        strError = "not a TCP port: " + strText + " (0 to 65535)";
        return false;
    }
    nPort = static_cast<std::uint16_t>(nValue);
    return true;
}

} // namespace

std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError) {
    VirtualBridgeOptions options;
    std::string strPort;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        bool bOk = true;
        if (arg == "--help" || arg == "-h") {
            options.bHelp = true;
        } else if (arg == "--loopback") {
            bOk = TakeFlag(arg, options.bLoopback, strError);
        } else if (arg == "--pace") {
            bOk = TakeFlag(arg, options.bPace, strError);
        } else if (arg == "--flood") {
            bOk = TakeFlag(arg, options.bFlood, strError);
        } else if (arg == "--tcp") {
            bOk = TakeValue(args, i, strPort, "a port", strError) &&
                  ParsePort(strPort, options.nTcpPort, strError);
            options.bTcp = true;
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
    if (options.bLoopback == options.bTcp) {
        strError = "give exactly one of --loopback and --tcp";
        return std::nullopt;
    }
    if (!options.strSerial.empty() && !IsValidBridgeName(options.strSerial)) {
        strError = "not a usable name: " + options.strSerial +
                   " (1 to 64 letters, digits, '-', '_' or '.', not starting with '.')";
        return std::nullopt;
    }
    return options;
}
