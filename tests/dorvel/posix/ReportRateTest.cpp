// How fast a virtual bridge sends input reports: no faster than a full-speed bridge is
// polled, one a millisecond, however fast bytes reach its UART. Bytes that come faster
// wait, and whoever sends them is held back; none is lost for a handle that keeps reading.

#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include "bridge/UartConfigReport.h"
#include "platform/posix/HandleFd.h"

#include <fcntl.h>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::int64_t Milliseconds(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

enum class ESource { Pty, Loopback };

struct BlockCase {
    const char* name;
    ESource eSource;
    VirtualBridgeTiming timing;
    std::optional<UartSettings> settings; // sent before the block, when given
    std::size_t nBytes;
};

// 7,777 bytes pasted at once are 251 reports, four times what a handle's queue holds. A
// paced wire at 921600 baud brings about 92 bytes a millisecond, more than a report
// carries, so pacing does not lift the limit.
const BlockCase kBlockCases[] = {
    {"PastedIntoThePty", ESource::Pty, {}, std::nullopt, 7777},
    {"WrittenThroughTheLoopback", ESource::Loopback, {}, std::nullopt, 31 * 250},
    {"PastedIntoAFastPacedPty", ESource::Pty, {.bPace = true}, UartSettings{921600}, 6000},
    {"WrittenThroughAFastPacedLoopback",
     ESource::Loopback,
     {.bPace = true},
     UartSettings{921600},
     31 * 200},
};

// Names the case in failure messages.
void PrintTo(const BlockCase& blockCase, std::ostream* pOut) {
    *pOut << blockCase.name;
}

class BlockTest : public CBridgeFixture, public testing::WithParamInterface<BlockCase> {};

TEST_P(BlockTest, ReachesASteadyReaderWholeAtOneReportAMillisecond) {
    const BlockCase& c = GetParam();
    CInProcessBridge& bridge =
        AddBridge(c.eSource == ESource::Pty ? EUartKind::Pty : EUartKind::Loopback, "", c.timing);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    if (c.settings) {
        const UartConfigReport report = MakeUartConfigReport(*c.settings);
        ASSERT_EQ(m_api.pfnSetFeature(hHandle, report.data(), 9), 1);
    }
    CUniqueFd fdPty;
    if (c.eSource == ESource::Pty) {
        fdPty = CUniqueFd(
            ::open(bridge.UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        ASSERT_TRUE(fdPty.IsValid());
    }
    const std::vector<std::uint8_t> vBytes = CountingBytes(c.nBytes, 3);

    // The whole block goes in at once, from a thread of its own, as far as the far end or
    // the handle's writes take it; meanwhile the handle reads.
    const Clock::time_point tStart = Clock::now();
    std::thread writer([&] {
        if (c.eSource == ESource::Pty) {
            WriteAll(fdPty.Get(), vBytes);
            return;
        }
        for (const OutputReport& output : SplitIntoOutputReports(vBytes)) {
            if (!SendReport(HandleFd(hHandle), output)) {
                return;
            }
        }
    });
    std::vector<InputReport> vReports;
    const std::vector<std::uint8_t> vArrived =
        ReadPayload(HandleFd(hHandle), vBytes.size(), 2s, &vReports);
    const Clock::duration elapsed = Clock::now() - tStart;
    writer.join();

    EXPECT_EQ(vArrived, vBytes);
    // The first report can leave at once; each further one waits for a poll of its own.
    ASSERT_FALSE(vReports.empty());
    EXPECT_GE(elapsed, std::chrono::milliseconds(vReports.size() - 1))
        << vReports.size() << " reports in " << Milliseconds(elapsed) << " ms";
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockTest, testing::ValuesIn(kBlockCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using ReportRateTest = CBridgeFixture;

// A hidraw write returns once the device took the report. A loopback's reports come back
// one a millisecond, and the bridge holds only a few kilobytes on the way, so a writer
// cannot get further ahead than that: its writes take about as long as the reports do.
TEST_F(ReportRateTest, LoopbackHoldsBackAWriterFasterThanItsReports) {
    AddBridge(EUartKind::Loopback);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const std::vector<std::uint8_t> vBytes = CountingBytes(31 * 800);
    const std::vector<OutputReport> vOutput = SplitIntoOutputReports(vBytes);
    Clock::duration writing{};
    std::thread writer([&] {
        const Clock::time_point tStart = Clock::now();
        for (const OutputReport& output : vOutput) {
            if (!SendReport(HandleFd(hHandle), output)) {
                return;
            }
        }
        writing = Clock::now() - tStart;
    });
    const std::vector<std::uint8_t> vArrived = ReadPayload(HandleFd(hHandle), vBytes.size(), 2s);
    writer.join();
    EXPECT_EQ(vArrived, vBytes);
    // The run-ahead: the bridge's few kilobytes in each direction and the output reports
    // the handle's socket holds.
    constexpr std::size_t kMostAhead = 450;
    EXPECT_GE(writing, std::chrono::milliseconds(vOutput.size() - kMostAhead))
        << vOutput.size() << " reports written in " << Milliseconds(writing) << " ms";
}

} // namespace
