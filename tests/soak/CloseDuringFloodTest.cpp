#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/PtyFeeder.h"
#include "tests/gui/RxListText.h"
#include "tests/soak/Figures.h"
#include "tests/soak/SoakPump.h"
#include "tests/soak/SoakSizes.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using CloseDuringFloodTest = CPtyBridgeTest;

// Each round closes the window, as its close button does, while the far end floods the
// bridge, which sends input reports as fast as they come; round r closes it once r lines
// have been shown, the first at once after Start.
TEST_F(CloseDuringFloodTest, TheDialogEndsAndItsConnectionWithIt) {
    CChildProcess& bridge = AttachPty({"--flood"});
    const CPtyFeeder flood(m_linkPaths[0]);
    ASSERT_TRUE(flood.Valid());
    std::size_t nLinesShown = 0;
    for (int nRound = 0; nRound < kCloseRounds; ++nRound) {
        {
            CTavrinDlg dlg;
            const long long nResult = RunDialog(dlg, [&] {
                Button(dlg, IDC_BTN_START)->click();
                ASSERT_TRUE(dlg.IsRunning());
                ASSERT_TRUE(PumpUntil([&] { return RxList(dlg).GetCount() > nRound; }, kHang));
                nLinesShown += static_cast<std::size_t>(RxList(dlg).GetCount() - 1);
                dlg.GetWidget()->close();
            });
            EXPECT_EQ(nResult, IDCANCEL) << "round " << nRound;
            EXPECT_FALSE(dlg.IsRunning()) << "round " << nRound;
            EXPECT_FALSE(dlg.IsReaderRunning()) << "round " << nRound << ": reader joined";
            EXPECT_FALSE(dlg.IsBridgeOpen()) << "round " << nRound;
        }
        // Whatever the connection had posted to the dialog arrives after it has gone.
        PumpFor(std::chrono::milliseconds(20));
        // Each dialog's refresh and its connection's two handles.
        const auto nOpens = static_cast<std::size_t>(3 * (nRound + 1));
        EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == nOpens; }))
            << "round " << nRound << ": " << bridge.CountLines("close") << " closes";
    }
    EXPECT_EQ(bridge.CountLines("open"), bridge.CountLines("close"));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
    ReportFigures("close", std::to_string(kCloseRounds) + " dialogs closed during a flood of " +
                               std::to_string(flood.Written()) + " bytes, " +
                               std::to_string(nLinesShown) + " lines shown before the closes, " +
                               std::to_string(bridge.CountLines("close")) + " of " +
                               std::to_string(bridge.CountLines("open")) + " handles closed");
}

} // namespace
