#include "dorvel/VirtualProtocol.h"

#include <algorithm>

std::optional<ControlPacket> EncodeControlRequest(EControlOp eOp,
                                                  std::span<const std::uint8_t> body) {
    if (body.size() > kMaxControlBody) {
        return std::nullopt;
    }
    // Zeroed, so a 9-byte body fills bytes 6 to 14 and the rest are zeros.
    ControlPacket packet{};
    std::ranges::copy(kControlTag, packet.begin());
    packet[kControlTag.size()] = static_cast<std::uint8_t>(eOp);
    packet[kControlTag.size() + 1] = static_cast<std::uint8_t>(body.size());
    std::ranges::copy(body, packet.begin() + kControlHeaderSize);
    return packet;
}

std::optional<ControlRequest> DecodeControlRequest(std::span<const std::uint8_t> packet) {
    if (packet.size() != kControlPacketSize ||
        !std::equal(kControlTag.begin(), kControlTag.end(), packet.begin())) {
        return std::nullopt;
    }
    const std::uint8_t nOp = packet[kControlTag.size()];
    const std::size_t nBody = packet[kControlTag.size() + 1];
    if (nOp < static_cast<std::uint8_t>(EControlOp::SetFeature) ||
        nOp > static_cast<std::uint8_t>(EControlOp::GetSerialNumber) || nBody > kMaxControlBody) {
        return std::nullopt;
    }
    ControlRequest request;
    request.eOp = static_cast<EControlOp>(nOp);
    const auto bodyStart = packet.begin() + kControlHeaderSize;
    request.vBody.assign(bodyStart, bodyStart + static_cast<std::ptrdiff_t>(nBody));
    return request;
}

std::vector<std::uint8_t> SerialNumberReply(std::string_view strSerial) {
    std::vector<std::uint8_t> vReply(1 + strSerial.size());
    vReply[0] = strSerial.empty() ? kReplyRefused : kReplyTaken;
    std::ranges::copy(strSerial, vReply.begin() + 1);
    return vReply;
}
