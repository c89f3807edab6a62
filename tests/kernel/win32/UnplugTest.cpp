/*
 * Checks how a pending read or a running write ends when a stop is signalled or the uhid bridge
 * behind its handle goes away, and that another bridge keeps working. The blocking call runs on a
 * second thread, through std::async or the report writer, while the test thread first sees it
 * under way and then signals or unplugs. Where the immediate result matters, the tests call
 * m_bridges.Unplug directly, which skips the fixture's wait for the walk.
 */
#include "tests/kernel/win32/WineGuestFixture.h"

#include "bridge/UartConfigReport.h"
#include "transfer/OutputReports.h"

#include <atomic>
#include <future>

namespace {

using namespace std::chrono_literals;

using StopTest = CWineGuestFixture;

// A Stop wakes the receive thread's read, which waits on the wake event with the
// device's read; the reports that come after it are read by the next connection's reads.
TEST_F(StopTest, StopEndsAPendingReadAndLosesNoReport) {
    const std::size_t nBridge = Plug();
    void* hRx = OpenAt(0);
    ASSERT_NE(hRx, nullptr);
    CWakeEvent stop;
    // The future of std::async joins its thread when destroyed, so a failed assertion below still
    // waits for the read, which its 10 s timeout bounds. stop is declared first and so outlives
    // the thread that uses it.
    std::future<ReportReadResult> read = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(hRx, report, stop, 10000);
    });
    EXPECT_EQ(read.wait_for(500ms), std::future_status::timeout) << "the read waits for a report";
    stop.Signal();
    ASSERT_EQ(read.wait_for(2s), std::future_status::ready) << "the stop ended the read";
    EXPECT_EQ(read.get(), ReportReadResult::Woken);

    const std::vector<std::uint8_t> vBytes = CountingBytes(20, 0x33);
    // Sent only once the woken read has returned: were that read still taking input, this report
    // would go to it and the next read would time out.
    m_bridges.ReceiveOnUart(nBridge, vBytes);
    DataReport report{};
    ASSERT_EQ(ReadReportWithin(hRx, report), ReportReadResult::Read);
    EXPECT_EQ(ReportPayload(report), vBytes);
}

using UnplugTest = CWineGuestFixture;

TEST_F(UnplugTest, PendingReadEndsAsGoneAndTheBridgeLeavesTheWalk) {
    const std::size_t nBridge = Plug();
    void* hRx = OpenAt(0);
    ASSERT_NE(hRx, nullptr);
    // Never signalled, so Woken cannot be the result. The read's 20 s timeout is longer than the
    // 500 ms and 10 s waits together, so a timeout cannot pass for the unplug.
    const CWakeEvent stop;
    std::future<ReportReadResult> read = std::async(std::launch::async, [&] {
        DataReport report{};
        return ReadReport(hRx, report, stop, 20000);
    });
    ASSERT_EQ(read.wait_for(500ms), std::future_status::timeout) << "the read waits for a report";
    m_bridges.Unplug(nBridge);
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready) << "the unplug ended the read";
    EXPECT_EQ(read.get(), ReportReadResult::Gone);

    DataReport report{};
    EXPECT_EQ(ReadReportWithin(hRx, report, 1s), ReportReadResult::Gone) << "and every read after";
    const OutputReports converted = BuildOutputReports(u"55");
    EXPECT_EQ(WriteReports(hRx, converted.reports), CReportWriter::Status::Gone)
        << "and every write";
    const UartConfigReport config = BuildUartConfigReport(0, 0, 0);
    EXPECT_EQ(m_api.pfnSetFeature(hRx, config.data(), static_cast<std::int32_t>(config.size())), 0);
    // The bridge is already unplugged; this call adds the wait until the walk drops it, without
    // which the library could still report the device as present.
    Unplug(nBridge);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
    EXPECT_EQ(Close(hRx), 1) << "the handle is still the library's to close";
}

// Write TX of a long text is under way when the bridge goes: the writer ends as gone, not
// as failed, after the reports the device got, which came in order.
TEST_F(UnplugTest, WriteUnderWayEndsAsGone) {
    const std::size_t nBridge = Plug();
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    std::vector<DataReport> vReports;
    for (int i = 0; i < 50; ++i) {
        // Fifty texts from 3,100 bytes each, 155,000 bytes in all, keep the write going well past
        // the first 20 reports. The start value i makes the texts differ, so reports out of order
        // would show.
        const OutputReports converted =
            BuildOutputReports(TxText(CountingBytes(31 * 100, static_cast<std::uint8_t>(i))));
        vReports.insert(vReports.end(), converted.reports.begin(), converted.reports.end());
    }
    // Declared before the writer, whose callback holds a reference to it, so that it is destroyed
    // after the writer.
    CWakeEvent finished;
    CReportWriter writer([&finished] { finished.Signal(); });
    writer.StartAll(hTx, vReports);
    const std::vector<ByteVector> vArrived = m_bridges.OutputReports(nBridge, 20, 10s);
    ASSERT_GE(vArrived.size(), 20u) << "the write is under way";
    m_bridges.Unplug(nBridge);
    ASSERT_TRUE(WaitForWake(finished, 10000)) << "the unplug ended the write";
    EXPECT_EQ(writer.Poll(), CReportWriter::Status::Gone);
    const std::vector<ByteVector> vExpected = AsTheDeviceGetsThem(vReports);
    // Shows that the write was incomplete at the snapshot, and keeps the iterator arithmetic below
    // inside vExpected.
    ASSERT_LT(vArrived.size(), vExpected.size());
    EXPECT_EQ(vArrived, std::vector<ByteVector>(vExpected.begin(),
                                                vExpected.begin() +
                                                    static_cast<std::ptrdiff_t>(vArrived.size())));
}

TEST_F(UnplugTest, OtherBridgesGoOn) {
    const std::size_t nGone = Plug();
    const std::size_t nStays = Plug();
    void* hStays = nullptr;
    // The walk's order need not be the plugging order, so each position is opened and identified
    // by its bridge.
    for (int nPosition = 0; nPosition < 2 && hStays == nullptr; ++nPosition) {
        void* hHandle = OpenAt(nPosition);
        if (BridgeOf(hHandle) == static_cast<int>(nStays)) {
            hStays = hHandle;
        } else {
            Close(hHandle);
        }
    }
    ASSERT_NE(hStays, nullptr);
    Unplug(nGone);
    // Indexes do not shift on an unplug: with bridges 0 and 1 and 0 gone, the walk must give {1}.
    EXPECT_EQ(RefreshWalk(), std::vector<int>{static_cast<int>(nStays)});

    const std::vector<std::uint8_t> vBytes = CountingBytes(10, 0x60);
    m_bridges.ReceiveOnUart(nStays, vBytes);
    DataReport report{};
    ASSERT_EQ(ReadReportWithin(hStays, report), ReportReadResult::Read);
    EXPECT_EQ(ReportPayload(report), vBytes);
}

} // namespace
