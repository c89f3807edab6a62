#pragma once

#include "bridge/ComPortPolicy.h"
#include "bridge/TelnetFilter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a network client's bytes carry a serial port: Telnet with COM-PORT-OPTION for an
// RFC 2217 port (pyserial's rfc2217://), or the bytes as they stand for a raw TCP port
// (socket://, nc). The server moves bytes; this only turns them into data, answers and
// requests, so that the socket loop never parses. One object serves one client after the
// other; one thread uses it, but for ToClient, which reads nothing that changes and so may
// run on the reader's thread meanwhile (CClientFeed).
class CClientProtocol {
public:
    enum class EKind { Rfc2217, Raw };

    // strSignature: the text a SIGNATURE request is answered with.
    CClientProtocol(EKind eKind, std::string strSignature)
        : m_eKind(eKind), m_strSignature(std::move(strSignature)) {}

    // A new client: forgets the last one's options and appends what the server says first.
    void Begin(std::vector<std::uint8_t>& out);
    // The client's next bytes: data for the bridge, answers to its Telnet options and its
    // COM-PORT-OPTION requests, appended to out.
    void FromClient(std::span<const std::uint8_t> bytes, TelnetFiltered& out);
    // The bridge's bytes as the client reads them, appended to out: at most twice as many.
    void ToClient(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) const;
    // Appends the answer to a request, given the port's state once the request was acted on.
    void Answer(const ComPortRequest& request, const ComPortState& inForce,
                std::vector<std::uint8_t>& out) const;

private:
    const EKind m_eKind;
    const std::string m_strSignature;
    CTelnetFilter m_filter;
};
