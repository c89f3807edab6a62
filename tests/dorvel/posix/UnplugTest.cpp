// Unplugs on Linux: a handle's socket reaches its end, writes fail without a SIGPIPE, a
// blocked reader wakes, and the socket goes. What holds on every system is in
// UnplugCases.cpp.

#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include "bridge/UartConfigReport.h"
#include "platform/posix/HandleFd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A write after an unplug must fail, never kill the writer: SIGPIPE keeps its default
// action (ending the process) while these tests run.
class PosixUnplugTest : public CBridgeFixture {
protected:
    void SetUp() override { m_oldPipeAction = std::signal(SIGPIPE, SIG_DFL); }
    void TearDown() override { std::signal(SIGPIPE, m_oldPipeAction); }

    // Reads until the end shows; reports queued before the unplug may come first.
    static ERead ReadToTheEnd(int nFd, int& nReportsBefore) {
        for (nReportsBefore = 0; nReportsBefore < 100; ++nReportsBefore) {
            const ReadResult result = ReadReport(nFd, 2s);
            if (result.eResult != ERead::Report) {
                return result.eResult;
            }
        }
        return ERead::Report;
    }

private:
    void (*m_oldPipeAction)(int) = SIG_DFL;
};

TEST_F(PosixUnplugTest, ReadsEndAndWritesAndFeaturesFail) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Loopback);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const std::vector<std::uint8_t> vBytes{1, 2, 3};
    ASSERT_TRUE(SendReport(HandleFd(hHandle), MakeOutputReport(vBytes)));
    ASSERT_EQ(ReadPayload(HandleFd(hHandle), 3, 2s), vBytes);
    ASSERT_TRUE(SendReport(HandleFd(hHandle), MakeOutputReport(vBytes)));
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    // Let the bridge queue the echo before it goes.
    pollfd pfd{HandleFd(hHandle), POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, 2000), 1);
    bridge.Unplug();

    pfd.revents = 0;
    ASSERT_EQ(::poll(&pfd, 1, 2000), 1);
    EXPECT_NE(pfd.revents & POLLHUP, 0);
    int nReportsBefore = 0;
    const ERead eEnd = ReadToTheEnd(HandleFd(hHandle), nReportsBefore);
    EXPECT_TRUE(eEnd == ERead::EndOfFile || eEnd == ERead::Error);
    EXPECT_LE(nReportsBefore, 1);
    // And it stays ended.
    EXPECT_NE(ReadReport(HandleFd(hHandle), 100ms).eResult, ERead::Report);

    const OutputReport report = MakeOutputReport(vBytes);
    errno = 0;
    EXPECT_EQ(::send(HandleFd(hHandle), report.data(), report.size(), MSG_NOSIGNAL), -1);
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << std::strerror(errno);
    // A plain write, as a program that knows nothing of sockets makes it, fails too, and a
    // packet socket raises no SIGPIPE for it, as a hidraw node raises none.
    errno = 0;
    EXPECT_EQ(::write(HandleFd(hHandle), report.data(), report.size()), -1);
    EXPECT_EQ(errno, EPIPE) << std::strerror(errno);
    const UartConfigReport config = MakeUartConfigReport({});
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, config.data(), 9), 0);
    UartConfigReport read{};
    EXPECT_EQ(m_api.pfnGetFeature(hHandle, read.data(), 9), 0);
    // The handle is still the library's to close.
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
}

TEST_F(PosixUnplugTest, BlockedReaderWakesUp) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Pty);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    ssize_t nRead = 1;
    std::thread reader([&] {
        std::array<std::uint8_t, 32> buffer{};
        nRead = ::read(HandleFd(hHandle), buffer.data(), buffer.size());
    });
    std::this_thread::sleep_for(50ms);
    bridge.Unplug();
    reader.join();
    EXPECT_LE(nRead, 0);
}

TEST_F(PosixUnplugTest, UnpluggedBridgeLeavesNoSocket) {
    CInProcessBridge& gone = AddBridge(EUartKind::Loopback, "a");
    const std::string strStays = AddBridge(EUartKind::Loopback, "b").SocketPath();
    ASSERT_EQ(RefreshWalk(), 2);
    gone.Unplug();
    struct stat st {};
    EXPECT_NE(::lstat(gone.SocketPath().c_str(), &st), 0) << "the socket outlived its bridge";
    void* hHandle = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hHandle, nullptr);
    EXPECT_EQ(PeerPath(HandleFd(hHandle)), strStays);
}

} // namespace
