/*
 * Turns the arguments into options and builds the usage text. The parser shared by both systems
 * walks the arguments and is handed a callback for --tcp, the one option added here. Checks that
 * need the whole command line, such as the choice between loopback and TCP, come after that walk.
 */
#include "tools/win32/VirtualBridgeOptions.h"

#include "tools/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {

// Takes decimal digits only, and leaves nPort alone on failure. For "80a" the parse stops at the
// "a", short of the end, so the text is refused; "70000" parses but is out of range.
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

constexpr const char* kUsageHead =
    "Usage: virtual-bridge --loopback [--serial NAME] [--pace] [--flood]\n"
    "       virtual-bridge --tcp PORT [--serial NAME] [--pace] [--flood]\n"
    "Attaches a simulated bridge until Ctrl+C, or until its standard input ends when that\n"
    "is a pipe; either unplugs it.\n"
    "  --loopback     the UART sends back every byte it is given\n"
    "  --tcp PORT     the UART's far end is one TCP client at a time on 127.0.0.1:PORT\n"
    "                 (PuTTY in raw mode, ncat, or pyserial's socket://); with 0 the\n"
    "                 system picks the port, and the \"attached\" line names it\n";

constexpr const char* kUsageFolder =
    "The bridge's file goes in %DORVEL_VIRTUAL_DIR%, else %LOCALAPPDATA%\\dorvel.\n";

} // namespace

std::string VirtualBridgeUsage() {
    // The head is a plain pointer, so it becomes a std::string first for + to join text.
    return std::string(kUsageHead) + kVirtualBridgeCommonUsage + kUsageFolder;
}

std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError) {
    VirtualBridgeOptions options;
    std::string strPort;
    // Has three answers: empty for an argument that is not --tcp, true when the option and its
    // port were taken, false when the port is missing or bad.
    const auto takeTcpOption = [&](std::string_view arg, std::size_t& i) -> std::optional<bool> {
        if (arg != "--tcp") {
            return std::nullopt;
        }
        // A flag of its own is needed because port 0 is a valid choice and cannot mean that --tcp
        // was absent.
        options.bTcp = true;
        return TakeValue(args, i, strPort, "a port", strError) &&
               ParsePort(strPort, options.nTcpPort, strError);
    };
    if (!TakeVirtualBridgeOptions(args, options, takeTcpOption, strError)) {
        return std::nullopt;
    }
    // Help returns before the checks below, so --help works without a choice of UART.
    if (options.bHelp) {
        return options;
    }
    // Equal flags mean that both were given or neither was.
    if (options.bLoopback == options.bTcp) {
        strError = "give exactly one of --loopback and --tcp";
        return std::nullopt;
    }
    if (!CheckVirtualBridgeName(options, strError)) {
        return std::nullopt;
    }
    return options;
}
