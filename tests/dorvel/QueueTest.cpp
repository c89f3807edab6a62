#include "platform/posix/HandleFd.h"
#include "tests/dorvel/BridgeFixture.h"
#include "tests/dorvel/ReportIo.h"

#include <fcntl.h>
#include <iterator>

namespace {

using namespace std::chrono_literals;

// As a hidraw node keeps them: its ring of 64 entries leaves one free to tell a full ring
// from an empty one.
constexpr std::size_t kHidrawQueueReports = 63;

class QueueTest : public CBridgeFixture {
protected:
    // Sums the "dropped N" lines until they reach nExpected or none comes for a second.
    static std::uint64_t DroppedSum(CInProcessBridge& bridge, std::uint64_t nExpected) {
        std::uint64_t nSum = 0;
        while (nSum < nExpected) {
            const std::optional<std::string> event = bridge.NextEvent(1s);
            if (!event) {
                break;
            }
            if (event->starts_with("dropped ")) {
                nSum += std::stoull(event->substr(8));
            }
        }
        return nSum;
    }
};

TEST_F(QueueTest, HandleThatDoesNotReadLosesNewReportsAndBlocksNobody) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Loopback);
    void* hStalled = OpenAt(0);
    void* hReader = OpenAt(0);
    ASSERT_NE(hReader, nullptr);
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
    // The reading handle got everything while the other one was full.
    EXPECT_EQ(vRead, vBytes);
    EXPECT_EQ(DroppedSum(bridge, kReports - kHidrawQueueReports), kReports - kHidrawQueueReports);

    // The full handle holds the oldest reports, exactly a queue's worth.
    std::vector<InputReport> vQueued;
    const std::vector<std::uint8_t> vQueuedBytes =
        ReadPayload(HandleFd(hStalled), vBytes.size(), 100ms, &vQueued);
    EXPECT_EQ(vQueued.size(), kHidrawQueueReports);
    EXPECT_EQ(vQueuedBytes,
              std::vector<std::uint8_t>(vBytes.begin(), vBytes.begin() + 31 * kHidrawQueueReports));

    // Drained, it receives again.
    const std::vector<std::uint8_t> vMore{1, 2, 3};
    ASSERT_TRUE(SendReport(HandleFd(hReader), MakeOutputReport(vMore)));
    EXPECT_EQ(ReadPayload(HandleFd(hStalled), 3, 2s), vMore);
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

class FloodTest : public QueueTest, public testing::WithParamInterface<FloodCase> {};

// Flooding, the bridge sends what arrives at once, as many reports as it fills: faster
// than any real bridge, and more than a handle that has not read meanwhile can hold.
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
        WriteAll(fdPty.Get(), vBytes);
    } else {
        for (const OutputReport& output : SplitIntoOutputReports(vBytes)) {
            ASSERT_TRUE(SendReport(HandleFd(hHandle), output));
        }
    }
    // The pseudo-terminal may hand the bytes over in pieces, which then make more reports,
    // and the last of them may still come once the handle reads.
    EXPECT_GE(DroppedSum(bridge, kReports - kHidrawQueueReports), kReports - kHidrawQueueReports);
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
