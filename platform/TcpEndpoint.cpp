#include "platform/TcpEndpoint.h"

std::string TcpEndpointText(std::string_view strAddress, std::uint16_t nPort) {
    // Appended in steps: g++ 12 at -O3 takes "[" + a temporary for an overlapping copy.
    std::string strEndpoint;
    const bool bBrackets = strAddress.find(':') != std::string_view::npos;
    if (bBrackets) {
        strEndpoint += '[';
    }
    strEndpoint += strAddress;
    if (bBrackets) {
        strEndpoint += ']';
    }
    strEndpoint += ':';
    strEndpoint += std::to_string(nPort);
    return strEndpoint;
}
