// A bridge unplugged while a connection runs: the connection ends as Stop ends it, and the
// user is told, whether the dialog was idle or writing.
#include "tests/dialog/DialogCase.h"
#include "tests/dialog/UnplugMoments.h"

namespace {

class UnplugCaseTest : public CDialogCase, public testing::WithParamInterface<UnplugMoment> {};

TEST_P(UnplugCaseTest, TheConnectionEndsAndTheUserIsTold) {
    CChildProcess& bridge = AttachBridge({"--pace"});
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        if (GetParam().bWriting) {
            UnplugDuringAWrite(0);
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
