#pragma once

// The lines of --help that both systems' texts hold, each system's text around them.

// --bridge N and --bridge serial:SERIAL.
inline constexpr const char* kUsageBridgeLines =
    "  --bridge N        the bridge at position N of the walk, as Tavrin's device list\n"
    "                    and --list number them (default 1)\n"
    "  --bridge serial:SERIAL\n"
    "                    the bridge whose serial number is SERIAL, as --list prints it;\n"
    "                    a value without serial: is always a position.\n"
    "                    After an unplug, the bridge with the same serial number is taken\n"
    "                    again, wherever it is now; a bridge without one (or a library\n"
    "                    that tells none) is looked for at the same position.\n";

// Where --rfc2217 and --tcp listen, and a second client.
inline constexpr const char* kUsageListenLines =
    "                    Both listen on 127.0.0.1 unless ADDR is given (\"0.0.0.0:4000\",\n"
    "                    \"[::]:4000\"); the port has no authentication and no\n"
    "                    encryption, so another address is for a network you trust.\n"
    "                    A second client is told the port is in use and closed.\n";

// --list, --version, and what the bridge's UART always is.
inline constexpr const char* kUsageListLines =
    "  --list            print each attached bridge's position and serial number, one\n"
    "                    bridge a line (\"2 A1B2\"; \"-\" for a bridge without one)\n"
    "  --version         print the version\n"
    "Data bits are always 8. The bridge has no modem lines: DTR and RTS set by an RFC 2217\n"
    "client are acknowledged only.\n";
