// The simulator's timing: with --pace, bytes take as long as they would on a real wire.

#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include "dorvel/WireTime.h"
#include "platform/posix/HandleFd.h"

#include <fcntl.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The route of the bytes; on the loopback the same handle both writes and reads them.
enum class EPath { Loopback, PtyToHandle, HandleToPty };

struct PacingCase {
    const char* name;
    EPath ePath;
    UartSettings settings;
};

// Parity and a second stop bit each lengthen a byte on the wire. At 9600 baud, 240 bytes of ten
// bits take 250 ms; with parity and two stop bits a byte has twelve bits, and they take 300 ms.
const PacingCase kPacingCases[] = {
    {"LoopbackNoParityOneStop", EPath::Loopback, {9600, 1, EParity::None}},
    {"LoopbackEvenParityTwoStop", EPath::Loopback, {9600, 2, EParity::Even}},
    {"PtyToHandleOddParity", EPath::PtyToHandle, {9600, 1, EParity::Odd}},
    {"PtyToHandleTwoStop", EPath::PtyToHandle, {9600, 2, EParity::None}},
    {"HandleToPtyNoParity", EPath::HandleToPty, {9600, 1, EParity::None}},
    {"HandleToPtyEvenParityTwoStop", EPath::HandleToPty, {9600, 2, EParity::Even}},
};

// The fixture is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class PacingTest : public CBridgeFixture, public testing::WithParamInterface<PacingCase> {};

TEST_P(PacingTest, TakesTheWireTimeOfTheConfiguredSettings) {
    const PacingCase& c = GetParam();
    CInProcessBridge& bridge = AddBridge(
        c.ePath == EPath::Loopback ? EUartKind::Loopback : EUartKind::Pty, "", {.bPace = true});
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const UartConfigReport report = MakeUartConfigReport(c.settings);
    // The settings must be in place before the clock starts, as the expected time is computed from
    // them.
    ASSERT_EQ(m_api.pfnSetFeature(hHandle, report.data(), 9), 1);
    CUniqueFd fdPty;
    if (c.ePath != EPath::Loopback) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
        // terminal.
        fdPty = CUniqueFd(
            ::open(bridge.UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        ASSERT_TRUE(fdPty.IsValid());
    }
    const std::vector<std::uint8_t> vBytes = CountingBytes(240);

    // The clock runs from before the first write until the last byte has been read, so it covers
    // the whole transfer whether the writes or the reads do the waiting.
    const Clock::time_point tStart = Clock::now();
    std::vector<std::uint8_t> vArrived;
    if (c.ePath == EPath::PtyToHandle) {
        WriteAll(fdPty.Get(), vBytes);
    } else {
        // Both the loopback and the handle-to-terminal cases start with output reports on the
        // handle; they differ only in where the bytes are read.
        for (const OutputReport& output : SplitIntoOutputReports(vBytes)) {
            ASSERT_TRUE(SendReport(HandleFd(hHandle), output));
        }
    }
    if (c.ePath == EPath::HandleToPty) {
        vArrived = ReadBytes(fdPty.Get(), vBytes.size(), 2s);
    } else {
        vArrived = ReadPayload(HandleFd(hHandle), vBytes.size(), 2s);
    }
    const auto elapsed = Clock::now() - tStart;

    // Bytes missing after the two-second limit show up here, apart from the timing checks.
    EXPECT_EQ(vArrived, vBytes);
    const auto wireTime = WireByteTime(c.settings) * static_cast<std::int64_t>(vBytes.size());
    // A tenth either way: for 250 ms of wire time, 225 to 275 ms pass. The lower bound catches a
    // bridge that does not pace, the upper one a bridge that adds delay.
    const auto tolerance = wireTime / 10;
    EXPECT_GE(elapsed, wireTime - tolerance)
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    EXPECT_LE(elapsed, wireTime + tolerance)
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Cases, PacingTest, testing::ValuesIn(kPacingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class PacedBridgeTest : public CBridgeFixture {
protected:
    // Opens a handle on a new paced bridge and configures its UART. ASSERT macros need a function
    // returning void, so a failure is only recorded here, and callers must check the handle for
    // null themselves.
    void* OpenPaced(EUartKind eUart, const UartSettings& settings) {
        m_pBridge = &AddBridge(eUart, "", {.bPace = true});
        void* hHandle = OpenAt(0);
        const UartConfigReport report = MakeUartConfigReport(settings);
        EXPECT_EQ(m_api.pfnSetFeature(hHandle, report.data(), 9), 1);
        return hHandle;
    }
    // Null until OpenPaced has run; tests that need the UART's path read it from here.
    CInProcessBridge* m_pBridge = nullptr;
};

// As a hidraw write returns once the device took the report, a writer cannot get more
// than a little ahead of a paced wire: its writes take about as long as the bytes do.
TEST_F(PacedBridgeTest, WritesWaitForTheWire) {
    const UartSettings settings{9600, 1, EParity::None};
    void* hHandle = OpenPaced(EUartKind::Pty, settings);
    ASSERT_NE(hHandle, nullptr);
    const std::vector<std::uint8_t> vBytes = CountingBytes(900);
    const Clock::time_point tStart = Clock::now();
    for (const OutputReport& output : SplitIntoOutputReports(vBytes)) {
        ASSERT_TRUE(SendReport(HandleFd(hHandle), output));
    }
    const auto elapsed = Clock::now() - tStart;
    // The run-ahead: the bridge's small FIFO and the few reports a socket holds.
    constexpr std::size_t kMostAhead = 512;
    // 900 bytes less the 512 that may run ahead leave 388, so at 9600 baud and ten bits a byte the
    // writes must take at least about 404 ms. There is no upper bound.
    EXPECT_GE(elapsed,
              WireByteTime(settings) * static_cast<std::int64_t>(vBytes.size() - kMostAhead))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

// A byte a report would swamp the reader; like a USB device polled once a millisecond, a
// paced bridge gathers what arrives meanwhile.
TEST_F(PacedBridgeTest, FastWireGathersBytesIntoFewReports) {
    void* hHandle = OpenPaced(EUartKind::Pty, {115200, 1, EParity::None});
    ASSERT_NE(hHandle, nullptr);
    const CUniqueFd fdPty(::open(m_pBridge->UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    const std::vector<std::uint8_t> vBytes = CountingBytes(1500); // about 130 ms on the wire
    WriteAll(fdPty.Get(), vBytes);
    std::vector<InputReport> vReports;
    EXPECT_EQ(ReadPayload(HandleFd(hHandle), vBytes.size(), 2s, &vReports), vBytes);
    // Fewer than 300 reports means more than five bytes in each on average. At the other end, 1500
    // / 31 gives 48, and 48 full reports hold only 1488 bytes, so a complete transfer needs at
    // least 49.
    EXPECT_LT(vReports.size(), 300u);
    EXPECT_GT(vReports.size(), vBytes.size() / 31);
}

} // namespace
