/*
 * Checks what open handles see when a bridge is unplugged, once for each kind in kAllBridgeKinds.
 * The tests cover a read that is blocked at that moment, reports queued before it, and a second
 * bridge that stays attached. They rely on Unplug() returning only after the node has gone, so
 * what follows it needs no further wait.
 */
#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/GuestReports.h"
#include "tests/kernel/SysfsFiles.h"

#include "bridge/UartConfigReport.h"
#include "platform/posix/HandleFd.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Whether the thread has gone to sleep in the kernel (state S in its stat line) within
// the timeout: a reader there is blocked, not on its way in.
bool WaitUntilAsleep(const std::atomic<pid_t>& nThread, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // 0 means that the reader has not published its thread id yet.
        if (const pid_t nId = nThread.load(); nId != 0) {
            const std::optional<std::string> strStat =
                ReadSmallFile("/proc/self/task/" + std::to_string(nId) + "/stat");
            // The thread's name stands in parentheses before the state and may itself hold spaces
            // or a ')'. The last ')' is therefore the one to look for: in "7 (a) b) S 1" the state
            // is found as ") S".
            const std::size_t nEnd = strStat ? strStat->rfind(')') : std::string::npos;
            if (nEnd != std::string::npos && strStat->compare(nEnd, 3, ") S") == 0) {
                return true;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class UnplugTest : public CGuestFixture, public testing::WithParamInterface<EKernelBridge> {};

TEST_P(UnplugTest, BlockedReadEndsAndReadsWritesAndFeaturesFailAfter) {
    CKernelBridge& bridge = Plug(GetParam());
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    std::atomic<pid_t> nReader{0};
    // Starts as a value other than Gone, so the check below passes only if the reader stored that
    // result. Both atomics are declared before the jthread, which joins in its destructor, and so
    // outlive it even when an assertion returns early.
    std::atomic<ReportReadResult> eBlocked{ReportReadResult::Read};
    std::jthread reader([&] {
        // The kernel's thread id, since that is what names the folder under /proc/self/task.
        nReader = ::gettid();
        DataReport report{};
        eBlocked = ReadReportWithin(hHandle, report, 10s);
    });
    // Without this wait the unplug could come before the read, and the test would no longer show
    // that a sleeping reader is woken.
    ASSERT_TRUE(WaitUntilAsleep(nReader, 5s));
    bridge.Unplug();
    reader.join();
    EXPECT_EQ(eBlocked.load(), ReportReadResult::Gone) << "the blocked read ends as gone";

    DataReport report{};
    EXPECT_EQ(ReadReportWithin(hHandle, report, 1s), ReportReadResult::Gone);
    // What ReadReport saw: a hang-up and an error without anything to read, and a read
    // that fails with EIO.
    pollfd pfd{HandleFd(hHandle), POLLIN, 0};
    // With a timeout of 0 poll() only looks; 1 is the number of descriptors with something to
    // report. POLLERR and POLLHUP are reported although only POLLIN was asked for.
    EXPECT_EQ(::poll(&pfd, 1, 0), 1);
    EXPECT_EQ(pfd.revents, POLLERR | POLLHUP);
    errno = 0;
    EXPECT_EQ(::read(HandleFd(hHandle), report.data(), report.size()), -1);
    EXPECT_EQ(errno, EIO) << std::strerror(errno);
    DataReport output{};
    // Byte 0 stays 0 as the report identifier, byte 1 is the payload length and byte 2 the single
    // payload byte.
    output[1] = 1;
    output[2] = 0x55;
    errno = 0;
    EXPECT_EQ(WriteReport(hHandle, output), -1);
    EXPECT_EQ(errno, ENODEV) << std::strerror(errno);
    const UartConfigReport config = BuildUartConfigReport(0, 0, 0);
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, config.data(), static_cast<std::int32_t>(config.size())),
              0);

    // The handle is still the library's, and closing it closes its descriptor.
    const int nFd = HandleFd(hHandle);
    EXPECT_EQ(Close(hHandle), 1);
    errno = 0;
    EXPECT_EQ(::fcntl(nFd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_P(UnplugTest, ReportsThatCameBeforeTheUnplugAreStillRead) {
    CKernelBridge& bridge = Plug(GetParam());
    void* hRx = OpenAt(0);
    void* hWitness = OpenAt(0);
    ASSERT_NE(hRx, nullptr);
    ASSERT_NE(hWitness, nullptr);
    // 62 bytes fill exactly two reports of 31, which is why both loops below read twice.
    const std::vector<std::uint8_t> vBytes = CountingBytes(62, 0x20);
    ASSERT_TRUE(bridge.ReceiveOnUart(vBytes));
    // Once the witness has both reports, the kernel has queued them for every handle.
    DataReport report{};
    for (int nReport = 0; nReport < 2; ++nReport) {
        ASSERT_EQ(ReadReportWithin(hWitness, report), ReportReadResult::Read);
    }
    bridge.Unplug();

    std::vector<std::uint8_t> vPayload;
    for (int nReport = 0; nReport < 2; ++nReport) {
        ASSERT_EQ(ReadReportWithin(hRx, report), ReportReadResult::Read) << "report " << nReport;
        const std::vector<std::uint8_t> vPart = ReportPayload(report);
        vPayload.insert(vPayload.end(), vPart.begin(), vPart.end());
    }
    EXPECT_EQ(vPayload, vBytes);
    // Gone is reported only once the queued reports have been read.
    EXPECT_EQ(ReadReportWithin(hRx, report, 1s), ReportReadResult::Gone);
}

TEST_P(UnplugTest, UnpluggedBridgeLeavesTheWalkAndOthersGoOn) {
    CKernelBridge& gone = Plug(GetParam());
    CKernelBridge& stays = Plug(GetParam());
    void* hStays = nullptr;
    // The test does not assume in which order the walk lists the two bridges: it tries both
    // positions until it has the handle that belongs to the second one plugged, and closes the
    // other.
    for (int nPosition = 0; nPosition < 2 && hStays == nullptr; ++nPosition) {
        void* hHandle = OpenAt(nPosition);
        if (BridgeOf(hHandle) == 1) {
            hStays = hHandle;
        } else {
            Close(hHandle);
        }
    }
    ASSERT_NE(hStays, nullptr);
    gone.Unplug();

    void* hFirst = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    // The walk now has to find the remaining bridge first and nothing after it.
    EXPECT_EQ(BridgeOf(hFirst), 1);
    EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);

    // 10 bytes fit into one report, so a single read brings them all. The handle was opened before
    // the other bridge went, so this shows that it still works.
    const std::vector<std::uint8_t> vBytes = CountingBytes(10, 0x60);
    ASSERT_TRUE(stays.ReceiveOnUart(vBytes));
    DataReport report{};
    ASSERT_EQ(ReadReportWithin(hStays, report), ReportReadResult::Read);
    EXPECT_EQ(ReportPayload(report), vBytes);
}

INSTANTIATE_TEST_SUITE_P(Bridges, UnplugTest, testing::ValuesIn(kAllBridgeKinds), BridgeKindName());

} // namespace
