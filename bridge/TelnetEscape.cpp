#include "bridge/TelnetEscape.h"

void AppendTelnetData(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        out.push_back(b);
        if (b == kTelnetIac) {
            out.push_back(kTelnetIac);
        }
    }
}

void AppendTelnetOption(std::vector<std::uint8_t>& out, std::uint8_t nCommand,
                        std::uint8_t nOption) {
    out.insert(out.end(), {kTelnetIac, nCommand, nOption});
}

void AppendTelnetSubnegotiation(std::vector<std::uint8_t>& out, std::uint8_t nOption,
                                std::span<const std::uint8_t> payload) {
    out.insert(out.end(), {kTelnetIac, kTelnetSb, nOption});
    AppendTelnetData(out, payload);
    out.insert(out.end(), {kTelnetIac, kTelnetSe});
}
