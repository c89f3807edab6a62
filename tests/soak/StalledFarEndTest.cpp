/*
 * Checks that Stop works while Write TX is stuck on a far end that does not read. The click on
 * Write TX blocks the test body, so a timer set beforehand clicks Stop from within the event
 * handling that goes on during the write. Afterwards the test checks the dialog's state and the
 * closed handles, then drains the far end and compares what arrived with the start of the text.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/soak/Figures.h"
#include "tests/soak/SoakPump.h"
#include "tests/soak/SoakSizes.h"
#include "tests/soak/TxText.h"
#include "tests/support/SilentFarEnd.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// bridgeArgs go to the bridge process as its command line options.
struct StallCase {
    const char* name;
    std::vector<std::string> bridgeArgs;
};

// Names the case in test listings.
void PrintTo(const StallCase& stallCase, std::ostream* pOut) {
    *pOut << stallCase.name;
}

class StalledFarEndTest : public CPtyBridgeTest, public testing::WithParamInterface<StallCase> {};

// The far end stops reading while Write TX sends a long text, so the writer ends up
// waiting on a full bridge; Stop, clicked meanwhile, ends the write and the connection.
TEST_P(StalledFarEndTest, StopEndsTheWriteAndTheConnection) {
    CChildProcess& bridge = AttachPty(GetParam().bridgeArgs);
    // 620,000 bytes, or 20,000 full reports; the text has to be more than the bridge and the
    // connection can hold, or the write would end before the Stop.
    const std::vector<std::uint8_t> bytes = StreamBytes(31 * 20'000);
    CTavrinDlg dlg;
    // Stays negative if the timer's click never returns, which the check for at least 0 then
    // reports.
    double dStopSeconds = -1;
    double dWriteSeconds = 0;
    std::vector<std::uint8_t> arrived;
    RunDialog(dlg, [&] {
        CSilentFarEnd far(m_linkPaths[0]);
        ASSERT_TRUE(far.Valid());
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        SetTxText(dlg, TxTextFor(bytes));
        bool bWritingAtStop = false;
        // Must be set before the click on Write TX, which does not return until the write is over.
        QTimer::singleShot(700, [&] {
            // Read before the click, because Stop ends the write; false would mean that the test
            // had stopped an idle dialog.
            bWritingAtStop = dlg.IsWritingTx();
            const Clock::time_point clicked = Clock::now();
            Button(dlg, IDC_BTN_START)->click();
            dStopSeconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        });
        const Clock::time_point started = Clock::now();
        Button(dlg, IDC_BTN_WRITETX)->click(); // returns once the write has ended
        dWriteSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        EXPECT_TRUE(bWritingAtStop) << "the Write TX was under way at the Stop";
        EXPECT_GE(dStopSeconds, 0) << "Stop was clicked and returned";
        EXPECT_LT(dStopSeconds, static_cast<double>(kHang.count()));
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsBridgeOpen());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        EXPECT_EQ(Button(dlg, IDC_BTN_WRITETX)->text(), "Write TX");
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }))
            << "both handles are closed";
        // The far end reads again: what the bridge had taken arrives, and nothing after it.
        PumpWhileProgressing([] { return false; },
                             [&] {
                                 const std::vector<std::uint8_t> more = far.ReadAll();
                                 arrived.insert(arrived.end(), more.begin(), more.end());
                                 return arrived.size();
                             },
                             std::chrono::milliseconds(500));
    });
    EXPECT_GT(arrived.size(), 0u);
    // Fewer bytes than the text show that Stop cut the write short instead of letting it finish.
    EXPECT_LT(arrived.size(), bytes.size());
    EXPECT_TRUE(std::equal(arrived.begin(), arrived.end(), bytes.begin()))
        << "what arrived is the text's beginning, in order";
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
    ReportFigures(std::string("stalled-") + GetParam().name,
                  std::string(GetParam().name) + " bridge, far end not reading: Stop took " +
                      SecondsText(dStopSeconds) + ", Write TX ended after " +
                      SecondsText(dWriteSeconds) + ", " + std::to_string(arrived.size()) + " of " +
                      std::to_string(bytes.size()) + " bytes arrived, in order");
}

const StallCase kStallCases[] = {
    {"Unpaced", {}},
    {"Paced", {"--pace"}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Bridges, StalledFarEndTest, testing::ValuesIn(kStallCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
