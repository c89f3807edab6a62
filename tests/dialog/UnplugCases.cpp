// A bridge unplugged while a connection runs: the connection ends as Stop ends it, and the
// user is told, whether the dialog was idle or writing.
#include "tests/dialog/DialogCase.h"

namespace {

struct UnplugCase {
    const char* name;
    bool bWriting; // a paced Write TX is under way at the unplug
};

// Names the case in test listings.
void PrintTo(const UnplugCase& unplug, std::ostream* pOut) {
    *pOut << unplug.name;
}

class UnplugCaseTest : public CDialogCase, public testing::WithParamInterface<UnplugCase> {};

TEST_P(UnplugCaseTest, TheConnectionEndsAndTheUserIsTold) {
    CChildProcess& bridge = AttachBridge({"--pace"});
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        if (GetParam().bWriting) {
            UnplugDuringAWrite(0);
        } else {
            m_bridges.Detach(0);
        }
        EXPECT_TRUE(m_driver.PumpUntil([&] { return !m_driver.MessageBoxes().empty(); }));
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        EXPECT_EQ(m_driver.Text(IDC_BTN_WRITETX), u"Write TX");
    });
    EXPECT_EQ(m_driver.MessageTexts(),
              std::vector<std::u16string>{u"The Marovia HID_USB Bridge was disconnected"});
}

INSTANTIATE_TEST_SUITE_P(Moments, UnplugCaseTest,
                         testing::Values(UnplugCase{"WhileIdle", false},
                                         UnplugCase{"DuringAWrite", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
