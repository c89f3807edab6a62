#pragma once

#include "bridge/UartConfigReport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How --bridge names a bridge by its serial number: serial:S. A position is a number and
// nothing else, so the two never meet, whatever characters a serial number has.
inline constexpr std::string_view kSerialPrefix = "serial:";

// Bytes from the bridge that the terminal has not taken yet are kept up to this many by
// default; the rest are dropped and counted.
inline constexpr std::size_t kTerminalBacklogBytes = 16 * 1024 * 1024;
// The least bound --backlog takes.
inline constexpr std::size_t kLeastBacklogBytes = 4096;

// Where a network port listens without an address of the user's: this machine only.
inline constexpr std::string_view kLoopbackAddress = "127.0.0.1";

// What stands in for the serial port.
enum class ETtyPort {
    Pty,     // a pseudo-terminal under a link
    Rfc2217, // --rfc2217: a Telnet port with COM-PORT-OPTION
    Tcp,     // --tcp: a raw TCP port
};

// The command line of bridge-tty.
struct BridgeTtyOptions {
    bool bHelp = false;
    bool bVersion = false;
    bool bList = false;
    int nBridge = 1;       // --bridge N: the position in the library's walk, from 1
    std::string strSerial; // --bridge serial:S: the serial number, in place of a position
    std::string strLink;   // --link PATH: empty for the default in the runtime folder
    // The parity the bridge's UART is given; a pseudo-terminal cannot carry one.
    EParity eParity = EParity::None;
    std::uint32_t nBaud = 9600; // --baud B: until the terminal program sets its own
    bool bTwoStopBits = false;  // --stop-bits 2
    std::size_t nBacklogBytes = kTerminalBacklogBytes; // --backlog BYTES
    ETtyPort ePort = ETtyPort::Pty;
    // --rfc2217 or --tcp [ADDR:]PORT: the numeric address, without brackets, and the port
    // (0 lets the system choose one).
    std::string strListenAddress{kLoopbackAddress};
    bool bAddressNamed = false;
    std::uint16_t nListenPort = 0;
};

// Empty with a one-line reason in strError when the arguments (after the program name)
// are bad. Options take their value as the next argument or after '='.
std::optional<BridgeTtyOptions> ParseBridgeTtyOptions(std::span<const char* const> args,
                                                      std::string& strError);

// The text of --help: each system's own, as it has a pseudo-terminal or not.
std::string BridgeTtyUsage();
