/*
 * Turns the payload of a Telnet COM-PORT-OPTION subnegotiation into a checked request, and writes
 * the server's answers as subnegotiations of the same option. Parsing goes by the command byte
 * first, then by the length and range of the value, so a caller gets either a well-formed request
 * or nothing. The answers are appended to the caller's buffer through AppendTelnetSubnegotiation,
 * and no state is kept between calls.
 */
#include "bridge/ComPortOption.h"

#include "bridge/TelnetEscape.h"

#include <array>

namespace {

constexpr std::uint8_t kBaudRateSize = 4;

// The highest value each one-byte command takes; SET-BAUDRATE and the signature differ.
std::optional<std::uint8_t> HighestValue(EComPortCommand eCommand) {
    // Where the limit is an enumerator it is the highest of its enum; a higher value added there
    // is refused until the limit here follows.
    switch (eCommand) {
    case EComPortCommand::SetDataSize:
        return 8;
    case EComPortCommand::SetParity:
        return static_cast<std::uint8_t>(EComPortParity::Space);
    case EComPortCommand::SetStopSize:
        return static_cast<std::uint8_t>(EComPortStopSize::OneAndHalf);
    case EComPortCommand::SetControl:
        return static_cast<std::uint8_t>(EComPortControl::FlowDsr);
    case EComPortCommand::SetLineStateMask:
    case EComPortCommand::SetModemStateMask:
        return 0xFF;
    case EComPortCommand::PurgeData:
        return static_cast<std::uint8_t>(EComPortPurge::Both);
    // Also takes command bytes that match no enumerator, which is how unknown commands come to be
    // refused.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ComPortRequest> ParseComPortRequest(std::span<const std::uint8_t> payload) {
    if (payload.empty()) {
        return std::nullopt;
    }
    const auto eCommand = static_cast<EComPortCommand>(payload[0]);
    const std::span<const std::uint8_t> value = payload.subspan(1);
    if (eCommand == EComPortCommand::Signature) {
        return value.empty() ? std::optional(ComPortRequest{eCommand, 0}) : std::nullopt;
    }
    if (eCommand == EComPortCommand::SetBaudRate) {
        if (value.size() != kBaudRateSize) {
            return std::nullopt;
        }
        // Each byte is widened before its shift, as a promoted int would overflow into its sign
        // from 0x80 up. The bytes 00 01 C2 00 give 0x1C200, a rate of 115200.
        return ComPortRequest{eCommand, static_cast<std::uint32_t>(value[0]) << 24 |
                                            static_cast<std::uint32_t>(value[1]) << 16 |
                                            static_cast<std::uint32_t>(value[2]) << 8 | value[3]};
    }
    const std::optional<std::uint8_t> highest = HighestValue(eCommand);
    // The order matters: the limit is read only when there is one, and value[0] only when the
    // value is exactly one byte.
    if (!highest || value.size() != 1 || value[0] > *highest) {
        return std::nullopt;
    }
    // Purge has no value that asks, and data sizes start at 5.
    if ((eCommand == EComPortCommand::PurgeData && value[0] == 0) ||
        (eCommand == EComPortCommand::SetDataSize && value[0] != 0 && value[0] < 5)) {
        // So a data size of 3 is refused, while 0 passes as a query and 7 as a valid request,
        // though the bridge may not take it.
        return std::nullopt;
    }
    return ComPortRequest{eCommand, value[0]};
}

void AppendComPortAnswer(std::vector<std::uint8_t>& out, const ComPortRequest& answer) {
    const auto nCode = static_cast<std::uint8_t>(static_cast<std::uint8_t>(answer.eCommand) +
                                                 kComPortAnswerOffset);
    if (answer.eCommand == EComPortCommand::SetBaudRate) {
        // Most significant byte first, as in the request: a rate of 9600, 0x2580, gives 101, 0, 0,
        // 0x25, 0x80.
        const std::array<std::uint8_t, 1 + kBaudRateSize> payload{
            nCode, static_cast<std::uint8_t>(answer.nValue >> 24),
            static_cast<std::uint8_t>(answer.nValue >> 16),
            static_cast<std::uint8_t>(answer.nValue >> 8),
            static_cast<std::uint8_t>(answer.nValue)};
        AppendTelnetSubnegotiation(out, kComPortOption, payload);
        return;
    }
    // Only the low byte is sent, which loses nothing for a parsed request, whose value here is at
    // most 255.
    const std::array<std::uint8_t, 2> payload{nCode, static_cast<std::uint8_t>(answer.nValue)};
    AppendTelnetSubnegotiation(out, kComPortOption, payload);
}

void AppendComPortSignature(std::vector<std::uint8_t>& out, std::string_view text) {
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(
        static_cast<std::uint8_t>(EComPortCommand::Signature) + kComPortAnswerOffset)};
    // The text goes in without a length or NUL; the end of the subnegotiation marks its end.
    payload.insert(payload.end(), text.begin(), text.end());
    AppendTelnetSubnegotiation(out, kComPortOption, payload);
}
