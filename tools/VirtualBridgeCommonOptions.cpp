#include "tools/VirtualBridgeCommonOptions.h"

#include "dorvel/BridgeName.h"
#include "dorvel/RateCappedUart.h"

#include <charconv>
#include <string_view>

namespace {

bool TakeMaxBaud(std::span<const char* const> args, std::size_t& i, std::uint32_t& nMaxBaud,
                 std::string& strError) {
    std::string strValue;
    if (nMaxBaud != 0) {
        strError = "--max-baud given twice";
        return false;
    }
    if (!TakeValue(args, i, strValue, "a rate", strError)) {
        return false;
    }
    const char* pEnd = strValue.data() + strValue.size();
    const auto [pStop, error] = std::from_chars(strValue.data(), pEnd, nMaxBaud);
    if (error != std::errc() || pStop != pEnd || nMaxBaud == 0) {
        strError = "--max-baud needs a rate in bits per second, not " + strValue;
        return false;
    }
    return true;
}

} // namespace

bool TakeVirtualBridgeOptions(std::span<const char* const> args,
                              VirtualBridgeCommonOptions& options,
                              const OptionTaker& takeSystemOption, std::string& strError) {
    return TakeOptions(
        args,
        [&](std::string_view arg, std::size_t& i) -> std::optional<bool> {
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
            if (arg == "--max-baud") {
                return TakeMaxBaud(args, i, options.nMaxBaud, strError);
            }
            if (arg == "--serial") {
                return TakeValue(args, i, options.strSerial, "a name", strError);
            }
            return takeSystemOption(arg, i);
        },
        strError);
}

std::unique_ptr<CUart> WithRateCap(std::unique_ptr<CUart> pUart,
                                   const VirtualBridgeCommonOptions& options) {
    if (options.nMaxBaud == 0) {
        return pUart;
    }
    return std::make_unique<CRateCappedUart>(std::move(pUart), options.nMaxBaud);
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
