/*
 * Parses virtual-bridge's command line in two stages: the arguments are taken one by one, then the
 * rules that relate options to each other are checked on the finished set, so the options may come
 * in any order. The callback for the pseudo-terminal's options writes into the same object that
 * the common parser fills.
 */
#include "tools/VirtualBridgeOptions.h"

#include "tools/CommandLine.h"

#include <string_view>

namespace {

constexpr const char* kUsageHead =
    "Usage: virtual-bridge --pty [--link PATH] [--serial NAME] [--pace] [--flood]\n"
    "       virtual-bridge --loopback [--serial NAME] [--pace] [--flood]\n"
    "Attaches a simulated bridge until SIGINT or SIGTERM, which unplug it.\n"
    "  --pty          the UART is a pseudo-terminal; any terminal program can open it\n"
    "  --link PATH    also make PATH a symbolic link to the pseudo-terminal\n"
    "  --loopback     the UART sends back every byte it is given\n";

constexpr const char* kUsageFolder =
    "The bridge listens in $DORVEL_VIRTUAL_DIR, else $XDG_RUNTIME_DIR/dorvel, else\n"
    "/tmp/dorvel-UID.\n";

} // namespace

std::string VirtualBridgeUsage() {
    // The common lines carry on the option list where the head leaves off, so the order of the
    // three parts matters.
    return std::string(kUsageHead) + kVirtualBridgeCommonUsage + kUsageFolder;
}

std::optional<VirtualBridgeOptions> ParseVirtualBridgeOptions(std::span<const char* const> args,
                                                              std::string& strError) {
    VirtualBridgeOptions options;
    const auto takePtyOption = [&](std::string_view arg, std::size_t& i) -> std::optional<bool> {
        if (arg == "--pty") {
            return TakeFlag(arg, options.bPty, strError);
        }
        if (arg == "--link") {
            return TakeValue(args, i, options.strLink, "a path", strError);
        }
        // Declining here is what makes TakeOptions report the argument as unknown or unexpected.
        return std::nullopt;
    };
    if (!TakeVirtualBridgeOptions(args, options, takePtyOption, strError)) {
        return std::nullopt;
    }
    // Help skips the checks below, so "--help" alone passes with no UART chosen. A refusal above
    // still comes first: "--help --bogus" is an error.
    if (options.bHelp) {
        return options;
    }
    // Equal flags mean neither option (both false) or both (both true); when they differ, exactly
    // one was given.
    if (options.bPty == options.bLoopback) {
        strError = "give exactly one of --pty and --loopback";
        return std::nullopt;
    }
    if (!options.strLink.empty() && !options.bPty) {
        strError = "--link needs --pty";
        return std::nullopt;
    }
    if (!CheckVirtualBridgeName(options, strError)) {
        return std::nullopt;
    }
    return options;
}
