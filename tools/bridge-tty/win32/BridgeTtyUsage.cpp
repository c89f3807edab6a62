/*
 * Builds the help text for Windows, where a port has to be named: the synopsis therefore shows
 * --rfc2217 or --tcp as required, and --link does not appear. It defines the same function as the
 * POSIX source, so a program links one of the two. BridgeTtyMain.cpp hands the result to the
 * command line's parser.
 */
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/BridgeTtyUsageParts.h"

// Windows has no pseudo-terminal, and a COM port needs a signed kernel driver: the bridge
// is offered on a TCP port only.
std::string BridgeTtyUsage() {
    // Options and output lines that both systems share are worded here a second time, apart from
    // the common fragments, so a change to one text usually needs the same in the other. The
    // defaults 9600, 1 and none are plain text and do not follow the code, unlike the backlog's
    // numbers. Those are printed in different units: the default in whole MiB, rounded down, and
    // the least value in bytes, as --backlog takes it.
    return "Usage: bridge-tty --rfc2217|--tcp [ADDR:]PORT [--bridge N|serial:SERIAL]\n"
           "                  [--parity none|odd|even] [--baud B] [--stop-bits 1|2]\n"
           "                  [--backlog BYTES]\n"
           "       bridge-tty --list\n"
           "Offers a bridge's UART on a TCP port, to one client at a time, until Ctrl+C,\n"
           "Ctrl+Break or the console window closes. Programs that open a serial port by URL\n"
           "use it: pyserial's rfc2217://localhost:PORT, esptool, PlatformIO, or PuTTY in\n"
           "Telnet mode.\n"
           "  --rfc2217 [ADDR:]PORT\n"
           "                    an RFC 2217 port (Telnet with COM-PORT-OPTION), as pyserial's\n"
           "                    rfc2217://HOST:PORT and the tools built on it open: the client\n"
           "                    sets the rate, the parity and the stop bits\n"
           "  --tcp [ADDR:]PORT a raw TCP port (pyserial's socket://, PuTTY's raw mode): the\n"
           "                    bytes as they are, the line from --baud, --parity and\n"
           "                    --stop-bits.\n" +
           std::string(kUsageListenLines) + std::string(kUsageBridgeLines) +
           "  --parity P        the UART's parity, none, odd or even (default none), until an\n"
           "                    RFC 2217 client sets one\n"
           "  --baud B          the rate until an RFC 2217 client sets one (default 9600)\n"
           "  --stop-bits S     1 or 2, until an RFC 2217 client sets them (default 1)\n"
           "  --backlog BYTES   keep up to BYTES from the bridge that no client has read\n"
           "                    (default " +
           std::to_string(kTerminalBacklogBytes / (1024 * 1024)) + " MiB, at least " +
           std::to_string(kLeastBacklogBytes) +
           "); the bridge is read all\n"
           "                    the while, and bytes past that are dropped\n" +
           std::string(kUsageListLines) +
           "Standard output says, a line each: listening ADDR:PORT, client ADDR:PORT, client\n"
           "gone, config BAUD 8PS, gone, back, dropped N (bytes dropped so far), overrun.\n"
           "Errors go to standard error. Exit status: 0 after a stop, 1 when the bridge or the\n"
           "port cannot be used, 2 for a bad argument.\n";
}
