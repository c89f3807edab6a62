/*
 * Attaches a virtual bridge with a pseudo-terminal UART and returns the link path given.
 */
#include "tests/support/UartEnd.h"

std::string AttachWithUartEnd(CVirtualBridges& bridges, std::vector<std::string> extra,
                              const std::string& strLinkPath) {
    extra.insert(extra.end(), {"--pty", "--link", strLinkPath});
    bridges.Attach(extra);
    return strLinkPath;
}
