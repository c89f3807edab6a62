/*
 * Cuts fuzz input into a bounded list of packets and predicts each one's fate from its bytes and
 * descriptor count alone, using limits defined here.
 */
#include "fuzz/PacketScript.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kOutputReportBytes = 33;
constexpr std::size_t kMaxPayload = 31;
constexpr std::size_t kControlBytes = 64;
constexpr std::array<std::uint8_t, 4> kTag{'D', 'v', 'C', 'r'};
constexpr std::size_t kControlHeader = kTag.size() + 2;

bool IsOutputReport(const ScriptedPacket& packet) {
    // The size test comes first, so an empty packet never reaches the indexing.
    return packet.nFds == 0 && packet.vBytes.size() == kOutputReportBytes &&
           packet.vBytes[0] == 0 && packet.vBytes[1] >= 1 && packet.vBytes[1] <= kMaxPayload;
}

bool IsControlRequest(const ScriptedPacket& packet) {
    const std::vector<std::uint8_t>& v = packet.vBytes;
    // The body length may be 58 at most: 64 bytes less the 6 of tag, operation and length.
    return packet.nFds == 1 && v.size() == kControlBytes &&
           std::equal(kTag.begin(), kTag.end(), v.begin()) && v[kTag.size()] >= 1 &&
           v[kTag.size()] <= 3 && v[kTag.size() + 1] <= kControlBytes - kControlHeader;
}

} // namespace

std::vector<ScriptedPacket> ReadPackets(std::span<const std::uint8_t> input) {
    std::vector<ScriptedPacket> vPackets;
    while (input.size() >= 2 && vPackets.size() < kMaxScriptedPackets) {
        // The loop condition keeps this subtraction from wrapping. Input 5, 7, AA, BB gives min(5,
        // 2) = 2 content bytes and 7 % 6 = 1 descriptor.
        const std::size_t nLength = std::min<std::size_t>(input[0], input.size() - 2);
        const auto contents = input.subspan(2, nLength);
        vPackets.push_back(
            {{contents.begin(), contents.end()}, std::size_t{input[1]} % (kMaxScriptedFds + 1)});
        input = input.subspan(2 + nLength);
    }
    return vPackets;
}

EPacketFate ExpectedFate(const ScriptedPacket& packet) {
    if (IsOutputReport(packet)) {
        return EPacketFate::Sent;
    }
    if (IsControlRequest(packet)) {
        return EPacketFate::Answered;
    }
    return EPacketFate::Dropped;
}
