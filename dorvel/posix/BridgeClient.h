#pragma once

#include "dorvel/DropTally.h"
#include "dorvel/VirtualProtocol.h"
#include "platform/posix/UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One packet a handle sent to the bridge.
struct ClientPacket {
    std::vector<std::uint8_t> vBytes;
    std::vector<CUniqueFd> vAttached; // descriptors sent with it
    bool bTruncated = false;          // bytes or descriptors did not fit
};

// The bridge's end of one open handle.
class CBridgeClient {
public:
    using Clock = std::chrono::steady_clock;

    // nPacketCost: what one unread input report costs the socket's send buffer, measured
    // once (see MeasureInputReportCost). nHandle: the handle's number in the log.
    CBridgeClient(CUniqueFd fd, std::size_t nPacketCost, std::uint64_t nHandle);

    int Fd() const { return m_fd.Get(); }

    // Queues one input report for the handle; drops and counts it when the handle already
    // holds kHandleQueueReports unread ones. Never blocks. A handle holding fewer unread
    // reports than it was sent has read some: from then on its drops are told.
    void Deliver(std::span<const std::uint8_t> report);

    enum class EReceive { Packet, Empty, Closed };
    // Never blocks. Every descriptor that came with the packet is in it, so that dropping
    // the packet closes them. An empty packet is a packet, not a close.
    EReceive Receive(ClientPacket& packet);

    // Drops not yet reported, and whether the time has come to report them.
    CDropTally& Drops() { return m_drops; }
    const CDropTally& Drops() const { return m_drops; }
    // Descriptors a packet may bring and still be seen whole: more than a request carries,
    // so that a packet with too many shows as such. The kernel closes any beyond these.
    static constexpr std::size_t kMaxAttachedSeen = 4;

private:
    std::size_t UnreadReports() const;

    CUniqueFd m_fd;
    std::size_t m_nPacketCost;
    bool m_bTellsEmptyPackets = false;
    std::uint64_t m_nDelivered = 0; // input reports sent to the handle
    CDropTally m_drops;
};

// The socket's own queue is the handle's queue, as the kernel's list is for a hidraw
// node. Its unread bytes (SIOCOUTQ) count each packet with the kernel's bookkeeping
// overhead, the same for every input report; this measures it on a private socket pair.
// 0 when it cannot be measured, and then only a full socket buffer drops reports.
std::size_t MeasureInputReportCost();
