// A bridge unplugged while a connection runs: the connection ends as Stop ends it, and the
// user is told, whether the dialog was idle or writing.
#include "tests/dialog/DialogCase.h"
#include "tests/dialog/UnplugMoments.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TypedTxText.h"

namespace {

class UnplugCaseTest : public CDialogCase, public testing::WithParamInterface<UnplugMoment> {};

TEST_P(UnplugCaseTest, TheConnectionEndsAndTheUserIsTold) {
    CChildProcess& bridge = AttachBridge({"--pace"});
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        if (GetParam().bWriting) {
            // 3000 bytes at 9600 baud take about three seconds on the wire.
            m_driver.SetText(IDC_EDIT_TX, TypedTxText(RandomBytes(3000, 13)));
            bool bWritingAtUnplug = false;
            m_driver.After(std::chrono::milliseconds(300), [&] {
                bWritingAtUnplug = !m_driver.IsEnabled(IDC_BTN_WRITETX);
                m_bridges.Detach(0);
            });
            m_driver.Click(IDC_BTN_WRITETX); // returns once the write has ended
            EXPECT_TRUE(bWritingAtUnplug);
        } else {
            m_bridges.Detach(0);
        }
        ExpectTheUnplugEndedTheConnection(m_driver, std::chrono::seconds(10));
    });
    EXPECT_EQ(m_driver.MessageTexts(), kUnplugTexts);
}

INSTANTIATE_TEST_SUITE_P(Moments, UnplugCaseTest, testing::ValuesIn(kUnplugMoments),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
