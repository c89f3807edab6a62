#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// RFC 2217, the Telnet COM-PORT-OPTION: a client sets a serial port's line with
// subnegotiations IAC SB 44 <command> <value> IAC SE, and the server answers each with
// <command + 100> and the value now in force. Only the commands a client sends to a
// server are here; the notifications and flow control of the server's own are not used.
inline constexpr std::uint8_t kComPortOption = 44;
inline constexpr std::uint8_t kComPortAnswerOffset = 100;

enum class EComPortCommand : std::uint8_t {
    Signature = 0,         // no text: asks for the server's signature
    SetBaudRate = 1,       // 4 bytes, most significant first; 0 asks for the rate
    SetDataSize = 2,       // 5 to 8; 0 asks
    SetParity = 3,         // EComPortParity; 0 asks
    SetStopSize = 4,       // EComPortStopSize; 0 asks
    SetControl = 5,        // EComPortControl
    SetLineStateMask = 10, // the line-state changes the client wants to be told of
    SetModemStateMask = 11,
    PurgeData = 12, // EComPortPurge
};

enum class EComPortParity : std::uint8_t {
    Ask = 0,
    None = 1,
    Odd = 2,
    Even = 3,
    Mark = 4,
    Space = 5
};
enum class EComPortStopSize : std::uint8_t { Ask = 0, One = 1, Two = 2, OneAndHalf = 3 };
enum class EComPortPurge : std::uint8_t { Receive = 1, Transmit = 2, Both = 3 };

// SET-CONTROL's values: flow control, BREAK, DTR and RTS, each with a value that asks.
enum class EComPortControl : std::uint8_t {
    AskFlow = 0,
    FlowNone = 1,
    FlowXonXoff = 2,
    FlowHardware = 3,
    AskBreak = 4,
    BreakOn = 5,
    BreakOff = 6,
    AskDtr = 7,
    DtrOn = 8,
    DtrOff = 9,
    AskRts = 10,
    RtsOn = 11,
    RtsOff = 12,
    AskInboundFlow = 13,
    InboundFlowNone = 14,
    InboundFlowXonXoff = 15,
    InboundFlowHardware = 16,
    FlowDcd = 17,
    InboundFlowDtr = 18,
    FlowDsr = 19,
};

// One command of a client, or one answer of the server: the rate for SET-BAUDRATE, the
// command's one byte for the others, 0 for the signature.
struct ComPortRequest {
    EComPortCommand eCommand = EComPortCommand::Signature;
    std::uint32_t nValue = 0;

    bool operator==(const ComPortRequest&) const = default;
};

// The request in a COM-PORT-OPTION subnegotiation's bytes (the command and its value, IAC
// doubling already undone); empty when the command is not one a server takes, or its
// value has the wrong length or is not one of the command's values. A signature with a
// text is the client's own, told and not asked, and gives no request either.
std::optional<ComPortRequest> ParseComPortRequest(std::span<const std::uint8_t> payload);

// Appends the server's answer to a request, IAC SB 44 <command + 100> <value> IAC SE, with
// every 0xFF inside doubled.
void AppendComPortAnswer(std::vector<std::uint8_t>& out, const ComPortRequest& answer);

// Appends the server's answer to a signature request: the text, as it stands.
void AppendComPortSignature(std::vector<std::uint8_t>& out, std::string_view text);
