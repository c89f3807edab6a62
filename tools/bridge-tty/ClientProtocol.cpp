/*
 * Translates between a client's byte stream and the port's data, answers and requests: through the
 * Telnet filter and Telnet's escaping for Rfc2217, by plain copying for Raw.
 */
#include "tools/bridge-tty/ClientProtocol.h"

#include "bridge/TelnetEscape.h"

void CClientProtocol::Begin(std::vector<std::uint8_t>& out) {
    m_filter = CTelnetFilter();
    if (m_eKind == EKind::Rfc2217) {
        m_filter.Offer(out);
    }
}

void CClientProtocol::FromClient(std::span<const std::uint8_t> bytes, TelnetFiltered& out) {
    if (m_eKind == EKind::Rfc2217) {
        m_filter.Feed(bytes, out);
    } else {
        // Every raw byte is data: vReply and vRequests are left as they were, so a raw client
        // makes no requests.
        out.vData.insert(out.vData.end(), bytes.begin(), bytes.end());
    }
}

void CClientProtocol::ToClient(std::span<const std::uint8_t> bytes,
                               std::vector<std::uint8_t>& out) const {
    if (m_eKind == EKind::Rfc2217) {
        AppendTelnetData(out, bytes);
    } else {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

void CClientProtocol::Answer(const ComPortRequest& request, const ComPortState& inForce,
                             std::vector<std::uint8_t>& out) const {
    // The signature is text held here and not port state, so it is answered without inForce.
    if (request.eCommand == EComPortCommand::Signature) {
        AppendComPortSignature(out, m_strSignature);
    } else {
        AppendComPortAnswer(out, ComPortAnswer(request, inForce));
    }
}
