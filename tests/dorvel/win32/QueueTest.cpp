// Handles' queues on Windows' virtual bridges: a handle that does not read keeps the
// oldest 63 by their payloads, and a connection's transmit handle. What holds on every
// system is in QueueCases.cpp.

#include "tests/dorvel/HandleFixtures.h"
#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using QueueTest = TTwoHandleFixture<CBridgeTest>;

// 31 bytes that tell report n apart from every other of the test.
std::vector<std::uint8_t> Payload(int nReport) {
    std::vector<std::uint8_t> vPayload(31);
    std::iota(vPayload.begin(), vPayload.end(), static_cast<std::uint8_t>(nReport));
    return vPayload;
}

TEST_F(QueueTest, HandleThatDoesNotReadKeeps63AndLosesTheRest) {
    constexpr int kReports = 100;
    CChildProcess& bridge = Bridge("a");
    void* hIdle = m_hFirst;
    void* hBusy = m_hSecond;
    // The busy handle reads each report before it writes the next, so the loopback sends
    // each payload back as one report of its own.
    for (int n = 0; n < kReports; ++n) {
        const std::vector<std::uint8_t> vPayload = Payload(n);
        ASSERT_EQ(WriteReport(hBusy, OutputReport(vPayload)), ERROR_SUCCESS);
        const ReadResult result = ReadReport(hBusy, 5s);
        ASSERT_EQ(result.vBytes.size(), 33u) << "report " << n << ", error " << result.nError;
        EXPECT_TRUE(std::equal(vPayload.begin(), vPayload.end(), result.vBytes.begin() + 2));
    }
    // The idle handle holds the first 63, as a HID driver's queue would.
    for (int n = 0; n < 63; ++n) {
        const ReadResult result = ReadReport(hIdle, 5s);
        ASSERT_EQ(result.vBytes.size(), 33u) << "report " << n << ", error " << result.nError;
        const std::vector<std::uint8_t> vPayload = Payload(n);
        EXPECT_TRUE(std::equal(vPayload.begin(), vPayload.end(), result.vBytes.begin() + 2))
            << "report " << n;
    }
    EXPECT_EQ(ReadReport(hIdle, 200ms).nError, static_cast<DWORD>(WAIT_TIMEOUT));
    // Now that it has read, the log says what it lost, by its number, in lines at most
    // every 100 ms.
    EXPECT_EQ(DropsTold("a", kReports - 63), (Drops{{1, kReports - 63}})) << bridge.Summary();
}

// Tavrin's connection: a transmit handle, opened first, that is written and never read, and
// a receive handle that reads every report. The transmit handle's queue is full all the
// while and the receive handle loses nothing, so the log has no drop to tell, not even
// when the handles close.
TEST_F(QueueTest, AConnectionWhoseTransmitHandleNeverReadsLogsNoDrop) {
    constexpr int kReports = 100;
    CChildProcess& bridge = Bridge("a");
    void* hTx = m_hFirst;
    void* hRx = m_hSecond;
    for (int n = 0; n < kReports; ++n) {
        ASSERT_EQ(WriteReport(hTx, OutputReport(Payload(n))), ERROR_SUCCESS);
        ASSERT_EQ(ReadReport(hRx, 5s).vBytes.size(), 33u) << "report " << n;
    }
    EXPECT_EQ(Close(hTx), 1);
    EXPECT_EQ(Close(hRx), 1);
    // A handle's last drop line comes before its close line.
    for (int nTry = 0; nTry < 250 && bridge.CountLines("close") < 2; ++nTry) {
        ::Sleep(20);
    }
    ASSERT_EQ(bridge.CountLines("close"), 2u) << bridge.Summary();
    EXPECT_EQ(DropsTold("a", 0), Drops{}) << bridge.Summary();
}

} // namespace
