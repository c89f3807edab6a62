#pragma once

#include "dorvel/DropTally.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/win32/OverlappedOp.h"
#include "platform/win32/UniqueHandle.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// What a handle reads on Windows: the 33 bytes of a HID read, report identifier 0 first.
inline constexpr std::size_t kPipeInputReportSize = 33;
using PipeInputReport = std::array<std::uint8_t, kPipeInputReportSize>;

// One message a handle wrote to the bridge.
struct PipePacket {
    std::vector<std::uint8_t> vBytes;
    bool bTruncated = false; // longer than any report: only its start is in vBytes
};

// The bridge's end of one open handle: an instance of the handles' pipe. Its queue is the
// input reports the handle has not read yet; one of them at a time is written to the
// pipe, and since the pipe has no buffer that write completes only when the handle reads
// it.
class CBridgePipeClient {
public:
    using Clock = std::chrono::steady_clock;

    explicit CBridgePipeClient(CUniqueHandle hPipe);
    CBridgePipeClient(const CBridgePipeClient&) = delete;
    CBridgePipeClient& operator=(const CBridgePipeClient&) = delete;
    // Ends what is under way, then closes the instance: the handle's next read fails.
    ~CBridgePipeClient();

    // Queues one input report for the handle; drops and counts it when the handle already
    // holds kHandleQueueReports unread ones. Never blocks.
    void Deliver(const PipeInputReport& report);
    // Collects a write the handle has read and starts the next one.
    void PumpWrites();

    // Starts a read of the handle's next message when none is under way.
    void StartRead();
    bool ReadPending() const { return m_read.Pending(); }
    enum class EReceive { Packet, Empty, Closed };
    // Never blocks. An empty message is a packet, not a close.
    EReceive Receive(PipePacket& packet);

    bool Closed() const { return m_bClosed; }
    // The events of the operations under way, for the bridge's wait.
    void AppendWaits(std::vector<HANDLE>& vWaits) const;

    CDropTally& Drops() { return m_drops; }
    const CDropTally& Drops() const { return m_drops; }

private:
    void StartWrite();

    CUniqueHandle m_hPipe;
    COverlappedOp m_read;
    COverlappedOp m_write;
    // One byte more than the longest report shows a longer message as one.
    std::array<std::uint8_t, kOutputReportSize + 1> m_readBuffer{};
    bool m_bSkippingRest = false;           // the rest of a message too long for any report
    std::deque<PipeInputReport> m_dqUnread; // its front is being written when a write pends
    bool m_bClosed = false;
    CDropTally m_drops;
};
