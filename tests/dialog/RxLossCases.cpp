// Reports the bridge may have dropped before they were read: the window's title says so
// for the rest of the connection, and says nothing of a stream that was read in time.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ExpectedRx.h"
#include "tests/support/RandomBytes.h"

#include <ostream>

namespace {

constexpr char16_t kTitle[] = u"Marovia Tavrin Demo";
constexpr char16_t kLostTitle[] = u"Marovia Tavrin Demo - reports may have been lost";

struct LossCase {
    const char* name;
    std::vector<std::string> bridgeArgs;
    std::size_t nBytes;
    // The UI thread answers nothing until the bridge has dropped reports for a reader:
    // the reader's queue fills, and the bridge's queue behind it.
    bool bHoldTheWindow;
    const char16_t* pTitle;
};

void PrintTo(const LossCase& lossCase, std::ostream* pOut) {
    *pOut << lossCase.name;
}

const LossCase kLossCases[] = {
    // About a second of a full-speed bridge's reports, read as they come.
    {"AStreamAtTheBridgesRateLosesNothing", {}, 31 * 1000, false, kTitle},
    // More than the reader's queue of 8192 reports and the bridge's 63 hold, from a bridge
    // that sends them as fast as they come, while the window answers nothing: the bridge
    // drops reports for the reader, whether the flood outruns it or its queue fills.
    {"AFloodWhileTheWindowIsHeldUpLosesReports", {"--flood"}, 31 * 9000, true, kLostTitle},
};

class RxLossTest : public CDialogCase, public testing::WithParamInterface<LossCase> {};

TEST_P(RxLossTest, TheTitleSaysWhetherReportsMayHaveBeenLost) {
    const LossCase& c = GetParam();
    CChildProcess& bridge = AttachBridge(c.bridgeArgs);
    const std::vector<std::uint8_t> bytes = RandomBytes(c.nBytes, 11);
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        EXPECT_EQ(m_driver.Title(), kTitle);
        const std::size_t nLinesBefore = bridge.Lines().size();
        farEnd.Write(bytes);
        const std::vector<std::u16string> all = ExpectedRxLines(bytes);
        if (c.bHoldTheWindow) {
            ASSERT_FALSE(
                bridge.WaitForLine("dropped ", nLinesBefore, std::chrono::seconds(60)).empty())
                << bridge.Summary();
            // The stream goes on: what the reader took still reaches the list.
            EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.Title() == c.pTitle; }));
        } else {
            EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.RxRows() == all; }));
        }
        EXPECT_EQ(m_driver.Title(), c.pTitle);
        // The RX list's menu counts the overruns: none in a stream read in time.
        const std::u16string strCounters = m_driver.RxMenuItems().at(0).strText;
        EXPECT_EQ(strCounters.ends_with(u", 0 overruns"), !c.bHoldTheWindow)
            << testing::PrintToString(strCounters);
        // It stays through Stop, until the next Start.
        m_driver.Click(IDC_BTN_START);
        EXPECT_EQ(m_driver.Title(), c.pTitle);
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        EXPECT_EQ(m_driver.Title(), kTitle);
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Streams, RxLossTest, testing::ValuesIn(kLossCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
