/*
 * Turns the arguments into a checked BridgeTtyOptions in stages. SplitAssignments brings both
 * spellings of a value to one form, the walk through TakeOptions sets flags and the link directly
 * but keeps the other values as raw text in GivenValues, and ApplyValues converts that text and
 * checks its ranges. The rules for --list and --link come last, because they need the results of
 * the earlier stages. A value that was not given stays empty, and the default in BridgeTtyOptions
 * then stands.
 */
#include "tools/bridge-tty/BridgeTtyOptions.h"

#include "tools/CommandLine.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace {

// A whole decimal number from nMin to nMax; nothing before or after it.
bool ParseNumber(const std::string& strValue, std::uint64_t nMin, std::uint64_t nMax,
                 std::uint64_t& nNumber) {
    // from_chars skips no leading space and takes no plus sign. The error code catches empty text
    // and overflow, and pStop == pEnd catches a tail, as in "12x". A number outside the range has
    // already been written to nNumber, so callers use it only after true.
    const char* pEnd = strValue.data() + strValue.size();
    const auto [pStop, error] = std::from_chars(strValue.data(), pEnd, nNumber);
    return error == std::errc() && pStop == pEnd && nNumber >= nMin && nNumber <= nMax;
}

// [ADDR:]PORT, ADDR a numeric address, an IPv6 one in brackets ("[::1]:4000").
bool ParseListenPoint(const std::string& strValue, BridgeTtyOptions& options) {
    // The last colon is the separator: "[::1]:4000" splits into "[::1]" and "4000", while "4000"
    // has no colon and is a port as a whole.
    const std::size_t nColon = strValue.rfind(':');
    std::string strAddress;
    std::string strPort = strValue;
    if (nColon != std::string::npos) {
        strAddress = strValue.substr(0, nColon);
        strPort = strValue.substr(nColon + 1);
        if (strAddress.size() >= 2 && strAddress.front() == '[' && strAddress.back() == ']') {
            strAddress = strAddress.substr(1, strAddress.size() - 2);
        } else if (strAddress.find(':') != std::string::npos) {
            return false; // an IPv6 address needs its brackets, or its port is ambiguous
        }
        // Both ":4000" and "[]:4000" end here: a colon promises an address, so an empty one is
        // refused instead of falling back to the default.
        if (strAddress.empty()) {
            return false;
        }
    }
    std::uint64_t nPort = 0;
    if (!ParseNumber(strPort, 0, 65535, nPort)) {
        return false;
    }
    // Without an address the loopback default stays and bAddressNamed remains false, which
    // ServeSocket reads to decide on its warning. Nothing is written to options until the port has
    // parsed.
    if (!strAddress.empty()) {
        options.strListenAddress = strAddress;
        options.bAddressNamed = true;
    }
    options.nListenPort = static_cast<std::uint16_t>(nPort);
    return true;
}

// "--baud=57600" as "--baud" "57600", so both spellings go one way.
std::vector<std::string> SplitAssignments(std::span<const char* const> args) {
    std::vector<std::string> vArgs;
    for (const std::string_view arg : args) {
        // The first '=' splits, so a value may hold more of them: "--link=/tmp/a=b" becomes
        // "--link" and "/tmp/a=b".
        const std::size_t nEquals = arg.find('=');
        if (arg.starts_with("--") && nEquals != std::string_view::npos) {
            vArgs.emplace_back(arg.substr(0, nEquals));
            vArgs.emplace_back(arg.substr(nEquals + 1));
        } else {
            vArgs.emplace_back(arg);
        }
    }
    return vArgs;
}

// The options' values as they were given, before they are checked.
struct GivenValues {
    std::string strBridge;
    std::string strParity;
    std::string strBaud;
    std::string strStopBits;
    std::string strBacklog;
    std::string strRfc2217;
    std::string strTcp;

    // Looks at the text and not at the converted options, so "--baud 9600" counts as given
    // although it equals the default.
    bool IsEmpty() const {
        return strBridge.empty() && strParity.empty() && strBaud.empty() && strStopBits.empty() &&
               strBacklog.empty() && strRfc2217.empty() && strTcp.empty();
    }
};

bool ApplyValues(const GivenValues& given, BridgeTtyOptions& options, std::string& strError) {
    // The names bind by position, so they must follow the order of the fields in GivenValues. All
    // are strings: a swapped pair would still compile and check the wrong option.
    const auto& [strBridge, strParity, strBaud, strStopBits, strBacklog, strRfc2217, strTcp] =
        given;
    std::uint64_t nNumber = 0;
    // The prefix alone decides the kind: "serial:12" is the serial number "12", and "12" is
    // position 12.
    if (strBridge.starts_with(kSerialPrefix)) {
        options.strSerial = strBridge.substr(kSerialPrefix.size());
        if (options.strSerial.empty()) {
            strError = "--bridge serial: needs a serial number after the colon";
            return false;
        }
    } else if (!strBridge.empty()) {
        // The upper bound keeps the cast to int below in range.
        if (!ParseNumber(strBridge, 1, 1000000, nNumber)) {
            strError = "--bridge needs a position from 1 or serial:SERIAL, not " + strBridge;
            return false;
        }
        options.nBridge = static_cast<int>(nNumber);
    }
    if (strParity == "odd") {
        options.eParity = EParity::Odd;
    } else if (strParity == "even") {
        options.eParity = EParity::Even;
    } else if (!strParity.empty() && strParity != "none") {
        strError = "--parity is none, odd or even, not " + strParity;
        return false;
    }
    if (!strBaud.empty()) {
        // The bound makes the cast to 32 bits lossless. Zero is refused here, as
        // CBridgeSide::Configure never sends a rate of 0.
        if (!ParseNumber(strBaud, 1, UINT32_MAX, nNumber)) {
            strError = "--baud needs a rate in bits per second, not " + strBaud;
            return false;
        }
        options.nBaud = static_cast<std::uint32_t>(nNumber);
    }
    if (!strStopBits.empty() && strStopBits != "1" && strStopBits != "2") {
        strError = "--stop-bits is 1 or 2, not " + strStopBits;
        return false;
    }
    // Without --stop-bits the text is empty and compares unequal, which leaves one stop bit.
    options.bTwoStopBits = strStopBits == "2";
    if (!strBacklog.empty()) {
        if (!ParseNumber(strBacklog, kLeastBacklogBytes, SIZE_MAX / 2, nNumber)) {
            strError = "--backlog needs a count of bytes from " +
                       std::to_string(kLeastBacklogBytes) + ", not " + strBacklog;
            return false;
        }
        options.nBacklogBytes = static_cast<std::size_t>(nNumber);
    }
    if (!strRfc2217.empty() && !strTcp.empty()) {
        strError = "--rfc2217 and --tcp are two ports: give one";
        return false;
    }
    if (!strRfc2217.empty() || !strTcp.empty()) {
        // Exactly one of the two is set by now, so this flag picks the text to parse, the name in
        // the error and the port kind. With neither given, ePort stays Pty.
        const bool bRfc2217 = !strRfc2217.empty();
        if (!ParseListenPoint(bRfc2217 ? strRfc2217 : strTcp, options)) {
            strError = std::string(bRfc2217 ? "--rfc2217" : "--tcp") +
                       " needs [ADDR:]PORT, a numeric address and a port from 0 to 65535, not " +
                       (bRfc2217 ? strRfc2217 : strTcp);
            return false;
        }
        options.ePort = bRfc2217 ? ETtyPort::Rfc2217 : ETtyPort::Tcp;
    }
    return true;
}

} // namespace

std::optional<BridgeTtyOptions> ParseBridgeTtyOptions(std::span<const char* const> args,
                                                      std::string& strError) {
    const std::vector<std::string> vArgs = SplitAssignments(args);
    // These pointers refer to the strings in vArgs, which must stay alive and unchanged while
    // split is in use.
    std::vector<const char*> vPointers;
    for (const std::string& strArg : vArgs) {
        vPointers.push_back(strArg.c_str());
    }
    const std::span<const char* const> split(vPointers);

    BridgeTtyOptions options;
    GivenValues given;
    // An empty result marks an argument that no branch knows, as distinct from a known option
    // whose value could not be taken.
    const auto takeOption = [&](std::string_view arg, std::size_t& i) -> std::optional<bool> {
        if (arg == "--help" || arg == "-h") {
            // Only a flag is set, and the checks after the walk still run: "--baud 0 --help" ends
            // in the error, not in the help text.
            options.bHelp = true;
            return true;
        }
        if (arg == "--version") {
            options.bVersion = true;
            return true;
        }
        if (arg == "--list") {
            return TakeFlag(arg, options.bList, strError);
        }
        if (arg == "--bridge") {
            return TakeValue(split, i, given.strBridge, "a position or serial:SERIAL", strError);
        }
        if (arg == "--link") {
            return TakeValue(split, i, options.strLink, "a path", strError);
        }
        if (arg == "--parity") {
            return TakeValue(split, i, given.strParity, "none, odd or even", strError);
        }
        if (arg == "--baud") {
            return TakeValue(split, i, given.strBaud, "a rate", strError);
        }
        if (arg == "--stop-bits") {
            return TakeValue(split, i, given.strStopBits, "1 or 2", strError);
        }
        if (arg == "--backlog") {
            return TakeValue(split, i, given.strBacklog, "a count of bytes", strError);
        }
        if (arg == "--rfc2217") {
            return TakeValue(split, i, given.strRfc2217, "[ADDR:]PORT", strError);
        }
        if (arg == "--tcp") {
            return TakeValue(split, i, given.strTcp, "[ADDR:]PORT", strError);
        }
        return std::nullopt;
    };
    if (!TakeOptions(split, takeOption, strError)) {
        return std::nullopt;
    }
    if (!ApplyValues(given, options, strError)) {
        return std::nullopt;
    }
    // The link is tested apart because it goes straight into options and GivenValues does not see
    // it.
    if (options.bList && (!given.IsEmpty() || !options.strLink.empty())) {
        strError = "--list takes no other option";
        return std::nullopt;
    }
    // This has to follow ApplyValues, which sets ePort; before it, every command line would look
    // like a pseudo-terminal's.
    if (options.ePort != ETtyPort::Pty && !options.strLink.empty()) {
        strError = "--link names a pseudo-terminal, which --rfc2217 and --tcp do not make";
        return std::nullopt;
    }
    return options;
}
