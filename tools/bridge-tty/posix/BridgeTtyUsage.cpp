/*
 * Builds the help text for the build that has pseudo-terminals, where a TCP port is the
 * alternative. Fixed text is joined with the fragments shared with the Windows help and with the
 * backlog limits, taken from their constants so that the numbers follow the code.
 */
#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/BridgeTtyUsageParts.h"

// The text repeats rules kept elsewhere, so a change there needs one here: the default link names
// come from DefaultTtyLinkPath, the promise about an existing file from IsFreeForTtyLink, and the
// ignored terminal parity from UartSettingsOf in TtyBridge.cpp.
std::string BridgeTtyUsage() {
    // The adjacent literals merge into one before any + runs, so the first fragment is made a
    // std::string: two character pointers cannot be added. Each fragment has to end with its own
    // newline, or the option after it would run on in the same line. The default backlog is
    // divided as an integer, so a bound of 1572864 bytes would read as 1 MiB; a default that is
    // not a whole number of MiB needs another wording.
    return "Usage: bridge-tty [--bridge N|serial:SERIAL] [--link PATH] [--parity none|odd|even]\n"
           "                  [--baud B] [--stop-bits 1|2] [--backlog BYTES]\n"
           "       bridge-tty --rfc2217|--tcp [ADDR:]PORT [--bridge N|serial:SERIAL]\n"
           "                  [--parity none|odd|even] [--baud B] [--stop-bits 1|2]\n"
           "                  [--backlog BYTES]\n"
           "       bridge-tty --list\n"
           "Offers a bridge's UART as a pseudo-terminal, under a link that stays the same, until\n"
           "SIGINT, SIGTERM or SIGHUP. Any program that opens a serial port can use it: a baud\n"
           "rate or stop bits it sets on the port configure the bridge. With --rfc2217 or --tcp\n"
           "it offers the UART on a TCP port instead, to one client at a time.\n" +
           std::string(kUsageBridgeLines) +
           "  --link PATH       the link to the pseudo-terminal (default\n"
           "                    $XDG_RUNTIME_DIR/tavrin/ttyBridgeN, or ttyBridge-SERIAL); an\n"
           "                    existing file there is replaced only when it is a link that an\n"
           "                    earlier run left\n"
           "  --rfc2217 [ADDR:]PORT\n"
           "                    an RFC 2217 port (Telnet with COM-PORT-OPTION), as pyserial's\n"
           "                    rfc2217://HOST:PORT and the tools built on it open: the client\n"
           "                    sets the rate, the parity and the stop bits\n"
           "  --tcp [ADDR:]PORT a raw TCP port (pyserial's socket://, nc): the bytes as they\n"
           "                    are, the line from --baud, --parity and --stop-bits.\n" +
           std::string(kUsageListenLines) +
           "  --parity P        the UART's parity, none, odd or even (default none): a\n"
           "                    pseudo-terminal cannot carry one, so the terminal's is ignored\n"
           "  --baud B          the rate until the terminal program sets one (default 9600)\n"
           "  --stop-bits S     1 or 2, until the terminal program sets them (default 1)\n"
           "  --backlog BYTES   keep up to BYTES from the bridge that no program has read\n"
           "                    (default " +
           std::to_string(kTerminalBacklogBytes / (1024 * 1024)) + " MiB, at least " +
           std::to_string(kLeastBacklogBytes) +
           "); the bridge is read all\n"
           "                    the while, and bytes past that are dropped\n" +
           std::string(kUsageListLines) +
           "Standard output says, a line each: ready LINK PTY (or listening ADDR:PORT, client\n"
           "ADDR:PORT, client gone), config BAUD 8PS, gone, back, dropped N (bytes dropped so\n"
           "far), overrun. Errors go to standard error. Exit status: 0 after a stop signal, 1\n"
           "when the bridge or the port cannot be used, 2 for a bad argument.\n";
}
