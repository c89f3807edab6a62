/*
 * Pushes one long text through Write TX and compares what the far end of the bridge's
 * pseudo-terminal collects with the bytes the text was made from. The far end is opened before
 * Start, and the text goes in only after the bridge has logged its configuration. Arrival is
 * awaited separately, because bytes can still be on their way when the click returns.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/soak/Figures.h"
#include "tests/soak/SoakPump.h"
#include "tests/soak/SoakSizes.h"
#include "tests/soak/TxText.h"
#include "tests/support/PtyEnd.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kPayload = 31;

using TxSoakTest = CPtyBridgeTest;

// One Write TX of a text whose tokens fill kTxReports output reports; the far end of the
// bridge's UART collects what arrives.
TEST_F(TxSoakTest, EveryByteOfAHundredThousandOutputReportsArrivesInOrder) {
    CChildProcess& bridge = AttachPty();
    // A multiple of 31 bytes, so the last report is as full as the others.
    const std::vector<std::uint8_t> bytes = StreamBytes(kTxReports * kPayload);
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        CPtyEnd far(m_linkPaths[0]);
        ASSERT_TRUE(far.Valid());
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        SetTxText(dlg, TxTextFor(bytes));

        const Clock::time_point started = Clock::now();
        Button(dlg, IDC_BTN_WRITETX)->click(); // returns when the whole text has been written
        const double dWriteSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::size_t nArrived = 0;
        // The first lambda refreshes nArrived and the second only reads it, so progress is judged
        // on the count last taken.
        EXPECT_TRUE(PumpWhileProgressing(
            [&] {
                nArrived = far.Received().size();
                return nArrived >= bytes.size();
            },
            [&] { return nArrived; }))
            << nArrived << " of " << bytes.size() << " bytes arrived";
        PumpFor(std::chrono::milliseconds(100)); // nothing more may follow
        const std::vector<std::uint8_t> received = far.Received();
        EXPECT_EQ(received.size(), bytes.size());
        // With both ends given, the comparison stops at the shorter range: a stream cut short
        // matches up to its end, and only the size check above catches it.
        const auto [firstDifferent, _] =
            std::mismatch(received.begin(), received.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(firstDifferent, received.end())
            << "byte " << (firstDifferent - received.begin()) << " differs";
        EXPECT_TRUE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_WRITETX)->text(), "Write TX");
        EXPECT_TRUE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        ReportFigures("tx", std::to_string(kTxReports) + " output reports, " +
                                std::to_string(received.size()) +
                                " bytes checked in order at the far end, Write TX took " +
                                SecondsText(dWriteSeconds));
    });
    // One close for the dialog's refresh and two for the handles of the single start.
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
}

} // namespace
