// The far end stops reading while Write TX sends a long text, so the writer waits on a
// full bridge; closing the dialog meanwhile, in any of the ways a user closes it, ends the
// write, the connection and the dialog.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ByteStream.h"
#include "tests/support/TypedTxText.h"

#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Past this the dialog has not closed: the test says so and unplugs the bridge, so that a
// dialog that would have waited for ever still ends.
constexpr std::chrono::seconds kGiveUp{5};
// How often the case looks whether the far end's side has filled.
constexpr std::chrono::milliseconds kStallLook{200};

struct CloseCase {
    const char* name;
    CDialogDriver::CloseWay way;
};

// Names the case in test listings.
void PrintTo(const CloseCase& closeCase, std::ostream* pOut) {
    *pOut << closeCase.name;
}

class CloseDuringWriteCase : public CDialogCase, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringWriteCase, ClosingEndsTheWriteTheConnectionAndTheDialog) {
    CChildProcess& bridge = AttachBridge();
    const std::vector<std::uint8_t> bytes = StreamBytes(0, 31 * 2'000);
    CUartSilentEnd farEnd(FarEnd(0));
    ASSERT_TRUE(farEnd.Valid());
    Clock::time_point closedAt{};
    bool bGaveUp = false;
    bool bWritingAtClose = false;
    bool bStalledAtClose = false;
    // The far end's side stands still once the line is full: the write is then stalled,
    // and the dialog is closed. Past the deadline it is closed anyway, and the case fails.
    std::size_t nLastWaiting = 0;
    Clock::time_point stallDeadline{};
    std::function<void()> closeOnceStalled = [&] {
        const std::size_t nWaiting = farEnd.Waiting();
        bStalledAtClose = nWaiting > 0 && nWaiting == nLastWaiting;
        nLastWaiting = nWaiting;
        if (!bStalledAtClose && Clock::now() < stallDeadline) {
            m_driver.After(kStallLook, closeOnceStalled);
            return;
        }
        bWritingAtClose = !m_driver.IsEnabled(IDC_BTN_WRITETX);
        closedAt = Clock::now();
        m_driver.Close(GetParam().way);
        m_driver.After(kGiveUp, [&] {
            bGaveUp = true;
            m_bridges.Detach(0);
        });
    };
    const long long result = m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        m_driver.SetText(IDC_EDIT_TX, TypedTxText(bytes));
        stallDeadline = Clock::now() + kGiveUp;
        m_driver.After(kStallLook, closeOnceStalled);
        m_driver.Click(IDC_BTN_WRITETX); // returns once the write has ended
    });
    const double dSeconds = std::chrono::duration<double>(Clock::now() - closedAt).count();
    EXPECT_TRUE(bWritingAtClose) << "the Write TX was under way at the close";
    EXPECT_TRUE(bStalledAtClose) << "the far end held " << nLastWaiting << " bytes, and more came";
    EXPECT_FALSE(bGaveUp) << "the dialog did not close while the far end stood still";
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(m_driver.IsOpen());
    // The refresh's handle and the connection's two.
    EXPECT_TRUE(m_driver.PumpUntil([&] { return bridge.CountLines("close") == 3; }))
        << bridge.Summary();
    EXPECT_EQ(bridge.CountLines("open"), bridge.CountLines("close"));
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
    std::printf("closed by %s during a Write TX stalled with %zu bytes at the far end, in %.3f s\n",
                GetParam().name, nLastWaiting, dSeconds);
}

const CloseCase kCloseCases[] = {
    {"CloseButton", CDialogDriver::CloseWay::CloseButton},
    {"Escape", CDialogDriver::CloseWay::Escape},
    {"WindowCloseBox", CDialogDriver::CloseWay::WindowCloseBox},
};

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringWriteCase, testing::ValuesIn(kCloseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
