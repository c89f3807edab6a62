#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using QueueTest = CBridgeTest;

// 31 bytes that tell report n apart from every other of the test.
std::vector<std::uint8_t> Payload(int nReport) {
    std::vector<std::uint8_t> vPayload(31);
    std::iota(vPayload.begin(), vPayload.end(), static_cast<std::uint8_t>(nReport));
    return vPayload;
}

// The sum of the bridge's "dropped N" lines.
std::uint64_t DroppedSoFar(CChildProcess& bridge) {
    std::uint64_t nDropped = 0;
    for (const std::string& strLine : bridge.Lines()) {
        if (strLine.starts_with("dropped ")) {
            nDropped += std::stoull(strLine.substr(8));
        }
    }
    return nDropped;
}

TEST_F(QueueTest, HandleThatDoesNotReadKeeps63AndLosesTheRest) {
    constexpr int kReports = 100;
    CChildProcess& bridge = Attach("a");
    void* hIdle = OpenAt(0);
    void* hBusy = OpenAt(0);
    ASSERT_NE(hIdle, nullptr);
    ASSERT_NE(hBusy, nullptr);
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
    // The log says so, in lines at most every 100 ms.
    for (int nTry = 0; nTry < 100 && DroppedSoFar(bridge) < kReports - 63; ++nTry) {
        ::Sleep(20);
    }
    EXPECT_EQ(DroppedSoFar(bridge), static_cast<std::uint64_t>(kReports - 63)) << bridge.Summary();
}

TEST_F(QueueTest, HandleThatReadsAgainGetsNewReports) {
    Attach("a");
    void* hIdle = OpenAt(0);
    void* hBusy = OpenAt(0);
    ASSERT_NE(hIdle, nullptr);
    ASSERT_NE(hBusy, nullptr);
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
