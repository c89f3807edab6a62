// The counters of the connection: the first line of the RX list's menu, greyed, says the
// bytes received and sent and the overruns since Start.
#include "tests/dialog/DialogCase.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TypedTxText.h"

namespace {

using CountersCase = CDialogCase;

TEST_F(CountersCase, TheRxMenuTellsWhatMovedSinceStart) {
    CChildProcess& bridge = AttachBridge();
    const std::vector<std::uint8_t> received = RandomBytes(1000, 31);
    // Six full output reports and one of 14 bytes.
    const std::vector<std::uint8_t> sent = RandomBytes(200, 32);
    const auto firstLine = [&] {
        const std::vector<CDialogDriver::MenuItem> items = m_driver.RxMenuItems();
        EXPECT_FALSE(items.empty());
        EXPECT_FALSE(items.empty() || items[0].bEnabled) << "the counters are not a command";
        return items.empty() ? std::u16string() : items[0].strText;
    };
    m_driver.RunModal([&] {
        EXPECT_EQ(firstLine(), u"Since Start: 0 bytes received, 0 sent, 0 overruns");
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Receive(farEnd, received));
        m_driver.SetText(IDC_EDIT_TX, TypedTxText(sent));
        m_driver.Click(IDC_BTN_WRITETX);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return farEnd.Received() == sent; }));
        EXPECT_EQ(firstLine(), u"Since Start: 1000 bytes received, 200 sent, 0 overruns");
        // They stay after Stop, and the next Start counts from nothing.
        m_driver.Click(IDC_BTN_START);
        EXPECT_EQ(firstLine(), u"Since Start: 1000 bytes received, 200 sent, 0 overruns");
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        EXPECT_EQ(firstLine(), u"Since Start: 0 bytes received, 0 sent, 0 overruns");
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

} // namespace
