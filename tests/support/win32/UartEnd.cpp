/*
 * Attaches a virtual bridge with a TCP UART and returns its port in decimal.
 */
#include "tests/support/UartEnd.h"

#include <stdexcept>

std::string AttachWithUartEnd(CVirtualBridges& bridges, std::vector<std::string> extra,
                              const std::string&) {
    extra.insert(extra.end(), {"--tcp", "0"});
    // "attached NAME tcp 127.0.0.1:PORT"
    const std::string line = bridges.Attach(extra).WaitForLine("attached ");
    const std::size_t colon = line.rfind(':');
    // A wait that timed out gives an empty line, which fails here as well.
    if (line.find(" tcp ") == std::string::npos || colon == std::string::npos) {
        throw std::runtime_error("no TCP port in \"" + line + "\"");
    }
    return line.substr(colon + 1);
}
