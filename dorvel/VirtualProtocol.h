#pragma once

// What travels on the socket of a virtual bridge (SOCK_SEQPACKET, one packet a report).
//
// Bridge to handle: one packet per input report, 32 bytes without a report identifier,
// exactly what a hidraw read returns: byte 0 the payload length, then the payload.
//
// Handle to bridge: a packet of 33 bytes is one output report when byte 0 is the report
// identifier 0 (byte 1 the payload length, then the payload), as a hidraw write takes it.
// Everything else a handle may ask for is a control request: a packet of exactly
// kControlPacketSize bytes (so never 33) beginning with kControlTag, which carries one
// descriptor with SCM_RIGHTS, the write end of a private reply socket. The bridge answers
// there, never on the handle itself, so a reader of the handle's input reports (on this
// or any other handle) never sees an answer, and a request waits for its answer without
// swallowing input reports. A packet of any other shape, an empty one too, is counted and
// dropped; it never closes the handle.
//
// Reply: byte 0 is 1 when the bridge took the request and 0 when it refused it; a feature
// read then carries the report, a serial number request the bridge's serial number (the
// name given with --serial; a bridge without one refuses). A bridge older than that
// request drops it or refuses it, and its handles have no serial number.
//
// Whether a handle reads needs no packet: the bridge sees its input reports taken (the
// socket's unread bytes shrink, a pipe's write completes), so a handle that only writes,
// whatever library opened it, is told apart from a reader that lost reports.

#include "dorvel/BridgeName.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::size_t kInputReportSize = 32;
inline constexpr std::size_t kOutputReportSize = 33;
inline constexpr std::size_t kMaxReportPayload = 31;

// Like the kernel's buffer for each open hidraw node: a handle holds at most this many
// unread input reports; further ones are dropped for that handle alone. hidraw's buffer
// is a ring of 64 entries that keeps one free to tell full from empty, so it holds 63.
inline constexpr std::size_t kHandleQueueReports = 63;

inline constexpr std::size_t kControlPacketSize = 64;
inline constexpr std::array<std::uint8_t, 4> kControlTag{'D', 'v', 'C', 'r'};
inline constexpr std::size_t kControlHeaderSize = kControlTag.size() + 2; // tag, op, body size
inline constexpr std::size_t kMaxControlBody = kControlPacketSize - kControlHeaderSize;
// The longest reply: a serial number is a bridge's name.
inline constexpr std::size_t kMaxControlReply = 1 + kMaxBridgeNameLength;
static_assert(kMaxBridgeNameLength >= kMaxControlBody);

static_assert(kControlPacketSize != kOutputReportSize);

enum class EControlOp : std::uint8_t { SetFeature = 1, GetFeature = 2, GetSerialNumber = 3 };

inline constexpr std::uint8_t kReplyRefused = 0;
inline constexpr std::uint8_t kReplyTaken = 1;

using ControlPacket = std::array<std::uint8_t, kControlPacketSize>;

struct ControlRequest {
    EControlOp eOp = EControlOp::GetFeature;
    std::vector<std::uint8_t> vBody;
};

// Empty when the body does not fit.
std::optional<ControlPacket> EncodeControlRequest(EControlOp eOp,
                                                  std::span<const std::uint8_t> body);
// Empty when the packet is not a well-formed control request.
std::optional<ControlRequest> DecodeControlRequest(std::span<const std::uint8_t> packet);

// The answer to a serial number request: refused when strSerial is empty.
std::vector<std::uint8_t> SerialNumberReply(std::string_view strSerial);
