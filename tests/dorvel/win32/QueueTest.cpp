#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A loopback bridge and two handles on it, numbered 1 and 2 in its log as they were
// opened.
class QueueTest : public CBridgeTest {
protected:
    void SetUp() override {
        m_pBridge = &Attach("a");
        m_hFirst = OpenAt(0);
        m_hSecond = OpenAt(0);
        ASSERT_NE(m_hFirst, nullptr);
        ASSERT_NE(m_hSecond, nullptr);
    }

    CChildProcess* m_pBridge = nullptr;
    void* m_hFirst = nullptr;
    void* m_hSecond = nullptr;
};

// 31 bytes that tell report n apart from every other of the test.
std::vector<std::uint8_t> Payload(int nReport) {
    std::vector<std::uint8_t> vPayload(31);
    std::iota(vPayload.begin(), vPayload.end(), static_cast<std::uint8_t>(nReport));
    return vPayload;
}

// The sums of the bridge's "dropped N on handle K" lines so far, by handle; a drop line
// that names no handle counts under 0.
using Drops = std::map<std::uint64_t, std::uint64_t>;
Drops DroppedSoFar(CChildProcess& bridge) {
    Drops drops;
    for (const std::string& strLine : bridge.Lines()) {
        unsigned long long nDrops = 0;
        unsigned long long nHandle = 0;
        if (std::sscanf(strLine.c_str(), "dropped %llu on handle %llu", &nDrops, &nHandle) >= 1) {
            drops[nHandle] += nDrops;
        }
    }
    return drops;
}

// Waits until the bridge has told nDrops drops in all, or a while has passed.
Drops DroppedWhenTold(CChildProcess& bridge, std::uint64_t nDrops) {
    Drops drops;
    for (int nTry = 0; nTry < 100; ++nTry) {
        drops = DroppedSoFar(bridge);
        std::uint64_t nSum = 0;
        for (const auto& [nHandle, nCount] : drops) {
            nSum += nCount;
        }
        if (nSum >= nDrops) {
            break;
        }
        ::Sleep(20);
    }
    return drops;
}

TEST_F(QueueTest, HandleThatDoesNotReadKeeps63AndLosesTheRest) {
    constexpr int kReports = 100;
    CChildProcess& bridge = *m_pBridge;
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
    EXPECT_EQ(DroppedWhenTold(bridge, kReports - 63), (Drops{{1, kReports - 63}}))
        << bridge.Summary();
}

// Tavrin's connection: a transmit handle, opened first, that is written and never read, and
// a receive handle that reads every report. The transmit handle's queue is full all the
// while and the receive handle loses nothing, so the log has no drop to tell, not even
// when the handles close.
TEST_F(QueueTest, AConnectionWhoseTransmitHandleNeverReadsLogsNoDrop) {
    constexpr int kReports = 100;
    CChildProcess& bridge = *m_pBridge;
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
    EXPECT_EQ(DroppedSoFar(bridge), Drops{}) << bridge.Summary();
}

// A receive handle that read, then stopped (its program stopped, say) while the bridge went
// on: its drops are told under its number, and the transmit handle's never.
TEST_F(QueueTest, AStoppedReadersDropsAreToldByItsNumber) {
    constexpr int kReports = 100;
    CChildProcess& bridge = *m_pBridge;
    void* hTx = m_hFirst;
    void* hRx = m_hSecond;
    ASSERT_EQ(WriteReport(hTx, OutputReport("first")), ERROR_SUCCESS);
    ASSERT_EQ(ReadReport(hRx, 5s).vBytes, InputReport("first"));
    for (int n = 0; n < kReports; ++n) {
        ASSERT_EQ(WriteReport(hTx, OutputReport(Payload(n))), ERROR_SUCCESS);
    }
    EXPECT_EQ(DroppedWhenTold(bridge, kReports - 63), (Drops{{2, kReports - 63}}))
        << bridge.Summary();
}

TEST_F(QueueTest, HandleThatReadsAgainGetsNewReports) {
    void* hIdle = m_hFirst;
    void* hBusy = m_hSecond;
    for (int n = 0; n < 70; ++n) {
        ASSERT_EQ(WriteReport(hBusy, OutputReport(Payload(n))), ERROR_SUCCESS);
        ASSERT_EQ(ReadReport(hBusy, 5s).vBytes.size(), 33u);
    }
    for (int n = 0; n < 63; ++n) {
        ASSERT_EQ(ReadReport(hIdle, 5s).vBytes.size(), 33u);
    }
    ASSERT_EQ(WriteReport(hBusy, OutputReport("fresh")), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(hIdle, 5s).vBytes, InputReport("fresh"));
}

} // namespace
