// Handles' queues on Linux's virtual bridges: a handle that never read loses reports
// untold and blocks nobody, a connection's transmit handle, and floods from a
// pseudo-terminal or the loopback. What holds on every system is in QueueCases.cpp.

#include "platform/posix/HandleFd.h"
#include "tests/dorvel/HandleFixtures.h"
#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;

// As a hidraw node keeps them: its ring of 64 entries leaves one free to tell a full ring
// from an empty one.
constexpr std::size_t kHidrawQueueReports = 63;

// Reads one report's worth of bytes sent through the loopback, so that the bridge has seen
// the handle read.
void ReadOnce(void* hSender, void* hReader) {
    const std::vector<std::uint8_t> vByte{0x5A};
    ASSERT_TRUE(SendReport(HandleFd(hSender), MakeOutputReport(vByte)));
    ASSERT_EQ(ReadPayload(HandleFd(hReader), 1, 2s), vByte);
}

// A loopback bridge named "a" and two handles on it, numbered 1 and 2 in its log.
using QueueTest = TTwoHandleFixture<CBridgeFixture>;

TEST_F(QueueTest, HandleThatDoesNotReadLosesNewReportsAndBlocksNobody) {
    void* hStalled = m_hFirst;
    void* hReader = m_hSecond;
    constexpr std::size_t kReports = 100;
    const std::vector<std::uint8_t> vBytes = CountingBytes(31 * kReports);
    const std::vector<OutputReport> vOutput = SplitIntoOutputReports(vBytes);
    std::vector<std::uint8_t> vRead;
    for (std::size_t nFirst = 0; nFirst < vOutput.size(); nFirst += 10) {
        for (std::size_t i = nFirst; i < nFirst + 10; ++i) {
            ASSERT_TRUE(SendReport(HandleFd(hReader), vOutput[i]));
        }
        const std::vector<std::uint8_t> vPart = ReadPayload(HandleFd(hReader), 310, 2s);
        vRead.insert(vRead.end(), vPart.begin(), vPart.end());
    }
    // The reading handle got everything while the other one was full. A handle that has
    // never read is no reader that lost anything: the log says nothing of it.
    EXPECT_EQ(vRead, vBytes);
    EXPECT_EQ(DropsTold("a", kReports - kHidrawQueueReports), Drops{});

    // The full handle holds the oldest reports, exactly a queue's worth.
    std::vector<InputReport> vQueued;
    const std::vector<std::uint8_t> vQueuedBytes =
        ReadPayload(HandleFd(hStalled), vBytes.size(), 100ms, &vQueued);
    EXPECT_EQ(vQueued.size(), kHidrawQueueReports);
    EXPECT_EQ(vQueuedBytes,
              std::vector<std::uint8_t>(vBytes.begin(), vBytes.begin() + 31 * kHidrawQueueReports));

    // Drained, it receives again; now that it reads, what it lost is told, by its number.
    const std::vector<std::uint8_t> vMore{1, 2, 3};
    ASSERT_TRUE(SendReport(HandleFd(hReader), MakeOutputReport(vMore)));
    EXPECT_EQ(ReadPayload(HandleFd(hStalled), 3, 2s), vMore);
    EXPECT_EQ(DropsTold("a", kReports - kHidrawQueueReports),
              (Drops{{1, kReports - kHidrawQueueReports}}));
}

// Tavrin's connection: a transmit handle, opened first, that is written and never read, and
// a receive handle that reads at the bridge's rate. The transmit handle's queue is full all
// the while and the receive handle loses nothing, so the log has no drop to tell, not even
// when the handles close.
TEST_F(QueueTest, AConnectionWhoseTransmitHandleNeverReadsLogsNoDrop) {
    CInProcessBridge& bridge = Bridge("a");
    void* hTx = m_hFirst;
    void* hRx = m_hSecond;
    constexpr std::size_t kReports = 200;
    const std::vector<std::uint8_t> vBytes = CountingBytes(31 * kReports);
    std::thread writer([&] {
        for (const OutputReport& output : SplitIntoOutputReports(vBytes)) {
            SendReport(HandleFd(hTx), output);
        }
    });
    EXPECT_EQ(ReadPayload(HandleFd(hRx), vBytes.size(), 2s), vBytes);
    writer.join();
    EXPECT_EQ(m_api.pfnCloseHIDDevice(Track(hTx)), 1);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(Track(hRx)), 1);
    std::vector<std::string> vEvents;
    while (const std::optional<std::string> event = bridge.NextEvent(300ms)) {
        vEvents.push_back(*event);
    }
    EXPECT_EQ(vEvents, (std::vector<std::string>{"open", "open", "close", "close"}));
}

enum class ESource { Pty, Loopback };

struct FloodCase {
    const char* name;
    ESource eSource;
};

const FloodCase kFloodCases[] = {
    {"PastedIntoThePty", ESource::Pty},
    {"WrittenThroughTheLoopback", ESource::Loopback},
};

// Names the case in failure messages.
void PrintTo(const FloodCase& floodCase, std::ostream* pOut) {
    *pOut << floodCase.name;
}

class FloodTest : public CBridgeFixture, public testing::WithParamInterface<FloodCase> {};

// Flooding, the bridge sends what arrives at once, as many reports as it fills: faster
// than any real bridge, and more than a handle that has not read meanwhile can hold. The
// log names the handle that lost them.
TEST_P(FloodTest, BurstOverflowsTheQueueOfAHandleThatReadsLater) {
    const bool bPty = GetParam().eSource == ESource::Pty;
    CInProcessBridge& bridge =
        AddBridge(bPty ? EUartKind::Pty : EUartKind::Loopback, "", {.bFlood = true});
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    constexpr std::size_t kReports = 100;
    const std::vector<std::uint8_t> vBytes = CountingBytes(31 * kReports);
    if (bPty) {
        const CUniqueFd fdPty(
            ::open(bridge.UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        ASSERT_TRUE(fdPty.IsValid());
        // The handle has read before, so that its losses are told.
        const std::vector<std::uint8_t> vByte{0x5A};
        WriteAll(fdPty.Get(), vByte);
        ASSERT_EQ(ReadPayload(HandleFd(hHandle), 1, 2s), vByte);
        WriteAll(fdPty.Get(), vBytes);
    } else {
        ASSERT_NO_FATAL_FAILURE(ReadOnce(hHandle, hHandle));
        for (const OutputReport& output : SplitIntoOutputReports(vBytes)) {
            ASSERT_TRUE(SendReport(HandleFd(hHandle), output));
        }
    }
    // The pseudo-terminal may hand the bytes over in pieces, which then make more reports,
    // and the last of them may still come once the handle reads.
    const Drops drops = DropsTold(bridge.Name(), kReports - kHidrawQueueReports);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops.begin()->first, 1u);
    EXPECT_GE(drops.begin()->second, kReports - kHidrawQueueReports);
    // The handle kept the oldest reports of the burst, a queue's worth.
    const std::vector<InputReport> vQueued =
        ReadReports(HandleFd(hHandle), kHidrawQueueReports, 100ms);
    ASSERT_EQ(vQueued.size(), kHidrawQueueReports);
    const std::vector<std::uint8_t> vQueuedBytes = JoinPayloads(vQueued);
    ASSERT_LE(vQueuedBytes.size(), vBytes.size());
    EXPECT_EQ(vQueuedBytes,
              std::vector<std::uint8_t>(vBytes.begin(), vBytes.begin() + std::ssize(vQueuedBytes)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FloodTest, testing::ValuesIn(kFloodCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
