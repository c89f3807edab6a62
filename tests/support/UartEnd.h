#pragma once

#include "tests/support/VirtualBridges.h"

#include <string>
#include <vector>

// The far end of a virtual bridge's UART, as a terminal program holds it: a
// pseudo-terminal on Linux, a TCP client on Windows, which has no pseudo-terminals.
// CUartEnd collects what the bridge sends; CUartSilentEnd is held open and never read.
#ifdef _WIN32
#include "tests/support/win32/TcpEnd.h"
using CUartEnd = CTcpEnd;
class CUartSilentEnd : public CTcpEnd {
public:
    explicit CUartSilentEnd(const std::string& address) : CTcpEnd(address, false) {}
};
#else
#include "tests/support/PtyEnd.h"
#include "tests/support/SilentFarEnd.h"
using CUartEnd = CPtyEnd;
using CUartSilentEnd = CSilentFarEnd;
#endif

// Attaches one more bridge whose UART has a far end, with the extra arguments, and returns
// the far end's address for CUartEnd: on Linux strLinkPath, a link to the pseudo-terminal;
// on Windows the port the bridge took.
std::string AttachWithUartEnd(CVirtualBridges& bridges, std::vector<std::string> extra,
                              const std::string& strLinkPath);
