#include "app/TavrinDlg.h"
#include "platform/ReportIo.h"
#include "platform/posix/HandleFd.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/soak/Figures.h"
#include "tests/soak/LosslessFeeder.h"
#include "tests/soak/RxListChecker.h"
#include "tests/soak/SoakPump.h"
#include "tests/soak/SoakSizes.h"
#include "tests/soak/WatchHandle.h"
#include "tests/support/ByteStream.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kPayload = 31;

using RxSoakTest = CPtyBridgeTest;

// The far end sends the stream to the bridge's UART as fast as the connection takes it; the
// bridge makes input reports of up to 31 bytes of what arrived, so the stream makes at
// least kRxReports of them. It floods: at a real bridge's one report a millisecond, a
// million would take a quarter of an hour.
// The length of the line being filled, the one after nLines completed ones; none while
// the list has no such line.
std::optional<std::size_t> TailLength(CTavrinDlg& dlg, std::uint64_t nLines) {
    if (RxList(dlg).GetCount() <= static_cast<int>(nLines)) {
        return std::nullopt;
    }
    std::u16string tail;
    RxList(dlg).GetText(static_cast<int>(nLines), tail);
    return tail.size();
}

TEST_F(RxSoakTest, EveryByteOfAMillionInputReportsShowsInOrder) {
    CChildProcess& bridge = AttachPty({"--flood"});
    const std::uint64_t nBytes = kRxReports * kPayload;
    const std::uint64_t nLines = nBytes / CRxListChecker::kLineBytes;
    const std::size_t nTailChars = (nBytes % CRxListChecker::kLineBytes) * 3;
    CTavrinDlg dlg;
    double dSeconds = 0;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        CRxListChecker checker(dlg, StreamByte);
        const Clock::time_point started = Clock::now();
        const CWatchHandle watch;
        ASSERT_TRUE(watch.Valid());
        CLosslessFeeder feeder(m_linkPaths[0], nBytes, watch.Fd(), HandleFd(dlg.GetRxHandle()));
        ASSERT_TRUE(feeder.Valid());
        const bool bAllShown = PumpWhileProgressing(
            [&] {
                return !checker.CheckCompletedLines() ||
                       (checker.CheckedBytes() == nLines * CRxListChecker::kLineBytes &&
                        TailLength(dlg, nLines) == nTailChars);
            },
            [&] { return checker.CheckedBytes() + feeder.Written(); });
        dSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        EXPECT_TRUE(bAllShown) << checker.CheckedBytes() << " bytes shown of " << feeder.Written()
                               << " written; " << feeder.Problem();
        EXPECT_TRUE(checker.CheckWhole(nBytes)) << checker.Problem();

        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_TRUE(checker.CheckWhole(nBytes)) << "Stop keeps the list: " << checker.Problem();
        ReportFigures(
            "rx",
            std::to_string(kRxReports) + " input reports, " +
                std::to_string(checker.CheckedBytes()) + " bytes checked in order in " +
                std::to_string(nLines) + " lines, " + SecondsText(dSeconds) + " (" +
                std::to_string(static_cast<long long>(static_cast<double>(kRxReports) / dSeconds)) +
                " reports/s)");
    });
    // The dialog's refresh, its two handles and the watching handle.
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 4; }));
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

} // namespace
