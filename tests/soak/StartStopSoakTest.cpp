#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/PtyFeeder.h"
#include "tests/gui/RxListText.h"
#include "tests/soak/Figures.h"
#include "tests/soak/ProcessCounts.h"
#include "tests/soak/SoakSizes.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using StartStopSoakTest = CPtyBridgeTest;

bool ListShowsData(CTavrinDlg& dlg) {
    std::u16string first;
    RxList(dlg).GetText(0, first);
    return RxList(dlg).GetCount() > 1 || !first.empty();
}

// Each cycle starts a connection while the far end floods the bridge, which sends input
// reports as fast as they come, waits until the connection's reports show, stops it and
// clears the list, so that whatever a cycle leaves behind adds up over the cycles.
TEST_F(StartStopSoakTest, CyclesDuringAFloodLeaveNothingBehind) {
    CChildProcess& bridge = AttachPty({"--flood"});
    CTavrinDlg dlg;
    ProcessCounts baseline;
    ProcessCounts last;
    double dSeconds = 0;
    RunDialog(dlg, [&] {
        const CPtyFeeder flood(m_linkPaths[0]);
        ASSERT_TRUE(flood.Valid());
        const Clock::time_point started = Clock::now();
        for (int nCycle = 1; nCycle <= kStartStopCycles; ++nCycle) {
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_TRUE(dlg.IsRunning()) << "cycle " << nCycle;
            ASSERT_TRUE(PumpUntil([&] { return ListShowsData(dlg); }, kHang))
                << "cycle " << nCycle << ": nothing arrived";
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_FALSE(dlg.IsRunning()) << "cycle " << nCycle;
            ASSERT_FALSE(dlg.IsReaderRunning()) << "cycle " << nCycle;
            ASSERT_FALSE(dlg.IsBridgeOpen()) << "cycle " << nCycle;
            Button(dlg, IDC_BTN_CLEARRX)->click();
            if (nCycle == kStartStopBaseline) {
                baseline = CountProcess();
            }
        }
        last = CountProcess();
        dSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
    });
    EXPECT_EQ(last.nDescriptors, baseline.nDescriptors);
    EXPECT_EQ(last.nThreads, baseline.nThreads);
    EXPECT_LE(last.nHeapBytes - baseline.nHeapBytes, kMaxHeapGrowthBytes);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's quarantine keeps freed memory resident; its heap count above
    // stands in for the resident size there.
    EXPECT_LE(last.nRssKb - baseline.nRssKb, kMaxRssGrowthKb);
#endif
    // The dialog's refresh and two handles a cycle, each closed again.
    const std::size_t nOpens = 1 + 2 * static_cast<std::size_t>(kStartStopCycles);
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == nOpens; }))
        << bridge.CountLines("close") << " closes";
    EXPECT_EQ(bridge.CountLines("open"), nOpens);
    ReportFigures("start-stop",
                  std::to_string(kStartStopCycles) + " start/stop cycles during a flood in " +
                      SecondsText(dSeconds) + "; cycle " + std::to_string(kStartStopBaseline) +
                      ": " + Describe(baseline) + "; cycle " + std::to_string(kStartStopCycles) +
                      ": " + Describe(last) + "; " + std::to_string(bridge.CountLines("open")) +
                      " opens, " + std::to_string(bridge.CountLines("close")) + " closes");
}

} // namespace
