#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One packet a handle sends to the bridge, and how many descriptors go with it.
struct ScriptedPacket {
    std::vector<std::uint8_t> vBytes;
    std::size_t nFds = 0;
};

// At most this many packets an input: even if each were an output report, their echoes
// fit in a handle's queue of unread input reports, so none of them may be dropped.
inline constexpr std::size_t kMaxScriptedPackets = 32;

// The most descriptors a scripted packet carries: more than a request may (one), and more
// than the bridge makes room for with each packet (CBridgeClient::kMaxAttachedSeen), so
// that the kernel closes those beyond and flags the packet cut short.
inline constexpr std::size_t kMaxScriptedFds = 5;

// Reads packets off fuzz bytes: a length byte (0 to 255 bytes), a byte that gives the
// descriptors to attach (its value modulo kMaxScriptedFds + 1), then the contents, cut
// short where the input ends. An empty packet is a packet like any other: the bridge
// tells it from a handle's close.
std::vector<ScriptedPacket> ReadPackets(std::span<const std::uint8_t> input);

// What the bridge must do with a packet, by the protocol alone: a packet of 33 bytes
// without descriptors whose byte 0 is 0 and byte 1 is 1 to 31 is an output report, its
// payload goes to the UART; a control request of 64 bytes (tag, known operation, body that
// fits) with exactly one descriptor, its reply socket, is answered there; everything else
// is dropped and counted, and every descriptor that came with it is closed.
enum class EPacketFate { Sent, Answered, Dropped };
EPacketFate ExpectedFate(const ScriptedPacket& packet);
