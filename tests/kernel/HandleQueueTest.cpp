#include "platform/posix/HandleFd.h"
#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/GuestReports.h"

#include <poll.h>

namespace {

// hidraw keeps each handle's reports in a ring of 64 entries, one of which always stays
// free to tell a full ring from an empty one.
constexpr std::size_t kHidrawQueueReports = 63;

class HandleQueueTest : public CGuestFixture {};

// A handle that does not read keeps a bounded number of input reports, the oldest, and
// the kernel drops the ones after them. A uhid device delivers each report
// before its write returns, so everything sent is queued before the first read.
TEST_F(HandleQueueTest, AFullQueueKeepsTheOldestReports) {
    CKernelBridge& bridge = Plug(EKernelBridge::Uhid);
    void* hSlow = OpenAt(0);
    ASSERT_NE(hSlow, nullptr);
    constexpr std::size_t kSent = 100;
    ASSERT_TRUE(bridge.ReceiveOnUart(CountingBytes(kSent * 31)));

    std::size_t nKept = 0;
    pollfd pfd{HandleFd(hSlow), POLLIN, 0};
    while (::poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLIN) != 0) {
        DataReport report{};
        ASSERT_EQ(ReadReportWithin(hSlow, report), ReportReadResult::Read);
        EXPECT_EQ(ReportPayload(report), CountingBytes(31, static_cast<std::uint8_t>(nKept * 31)))
            << "kept report " << nKept << " is not sent report " << nKept;
        ++nKept;
    }
    EXPECT_EQ(nKept, kHidrawQueueReports);
}

} // namespace
