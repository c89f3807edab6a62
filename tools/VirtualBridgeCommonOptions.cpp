/*
 * Takes the options common to both systems and passes any other argument to the system's own
 * callback, so TakeOptions refuses an argument only when both decline it. The form of the name is
 * checked by a separate call, which lets a caller answer --help first.
 */
#include "tools/VirtualBridgeCommonOptions.h"

#include "dorvel/BridgeName.h"

#include <string_view>

bool TakeVirtualBridgeOptions(std::span<const char* const> args,
                              VirtualBridgeCommonOptions& options,
                              const OptionTaker& takeSystemOption, std::string& strError) {
    return TakeOptions(
        args,
        [&](std::string_view arg, std::size_t& i) -> std::optional<bool> {
            // Set without TakeFlag, so asking for help twice is no error.
            if (arg == "--help" || arg == "-h") {
                options.bHelp = true;
                return true;
            }
            if (arg == "--loopback") {
                return TakeFlag(arg, options.bLoopback, strError);
            }
            if (arg == "--pace") {
                return TakeFlag(arg, options.bPace, strError);
            }
            if (arg == "--flood") {
                return TakeFlag(arg, options.bFlood, strError);
            }
            if (arg == "--serial") {
                return TakeValue(args, i, options.strSerial, "a name", strError);
            }
            // The same i is passed on, so the system's callback can also move it past a value.
            return takeSystemOption(arg, i);
        },
        strError);
}

bool CheckVirtualBridgeName(const VirtualBridgeCommonOptions& options, std::string& strError) {
    // Empty means that no name was given, since TakeValue refuses an empty one.
    if (!options.strSerial.empty() && !IsValidBridgeName(options.strSerial)) {
        strError = "not a usable name: " + options.strSerial +
                   " (1 to 64 letters, digits, '-', '_' or '.', not starting with '.')";
        return false;
    }
    return true;
}
