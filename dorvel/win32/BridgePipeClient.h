#pragma once

#include "dorvel/DropTally.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/win32/BridgePipeName.h"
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

// The bridge's end of one open handle: an instance of the handles' pipe. Each input report
// for the handle is written to the pipe at once, and since the pipe has no buffer a write
// completes only when the handle reads it: the writes under way are the reports the
// handle has not read, all of them waiting in the pipe as in a node's buffer, so a handle
// that reads in batches finds them there.
class CBridgePipeClient {
public:
    using Clock = std::chrono::steady_clock;

    // nHandle: the handle's number in the log.
    CBridgePipeClient(CUniqueHandle hPipe, std::uint64_t nHandle);
    CBridgePipeClient(const CBridgePipeClient&) = delete;
    CBridgePipeClient& operator=(const CBridgePipeClient&) = delete;
    // Ends what is under way, then closes the instance: the handle's next read fails.
    ~CBridgePipeClient();

    // Queues one input report for the handle; drops and counts it when the handle already
    // holds kHandleQueueReports unread ones. Never blocks.
    void Deliver(const PipeInputReport& report);
    // Collects the writes the handle has read. An input report read, not the greeting
    // that the library reads when it opens the handle, shows that the handle reads: from
    // then on its drops are told.
    void PumpWrites();

    // Starts a read of the handle's next message when none is under way and none waits.
    void StartRead();
    bool ReadPending() const { return m_read.Pending(); }
    // Collects a finished read: its message waits here until Receive() takes it, and no
    // further read starts meanwhile, so a handle writes no further than the bridge takes.
    // A failed read closes the client.
    void CollectRead();
    // A handle closed while no read is under way goes unseen, as only a read or a write
    // fails on it: a look at the pipe finds it.
    void LookForHangUp();
    // The handle has gone: what it wrote before is all to be taken, room or not.
    bool Gone() const { return m_bClosed || m_bHungUp; }
    // Takes the message that waits, if any. Never blocks. An empty message is a packet.
    bool Receive(PipePacket& packet);

    // Gone, with nothing left to take.
    bool Closed() const { return m_bClosed && !m_waiting; }
    // The events of the operations under way, for the bridge's wait.
    void AppendWaits(std::vector<HANDLE>& vWaits) const;

    CDropTally& Drops() { return m_drops; }
    const CDropTally& Drops() const { return m_drops; }

private:
    // A report and its write; it stays where it is until the write has finished.
    struct PendingWrite {
        PipeInputReport report{};
        OVERLAPPED overlapped{};
    };
    // Starts the write of the message at the start of report, nBytes long; false when the
    // handle is closed.
    bool StartWrite(const PipeInputReport& report, DWORD nBytes);

    CUniqueHandle m_hPipe;
    COverlappedOp m_read;
    // Set when any write finishes; the writes finish in the order they were started.
    CUniqueHandle m_hWritten;
    // One byte more than the longest report shows a longer message as one.
    std::array<std::uint8_t, kOutputReportSize + 1> m_readBuffer{};
    bool m_bSkippingRest = false;        // the rest of a message too long for any report
    std::optional<PipePacket> m_waiting; // read, and not yet taken
    std::deque<PendingWrite> m_dqUnread; // in order; a deque keeps its elements in place
    bool m_bGreetingUnread = false;      // the greeting is the first of m_dqUnread
    bool m_bClosed = false;
    bool m_bHungUp = false;
    CDropTally m_drops;
};
