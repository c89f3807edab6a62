#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/soak/TxText.h"
#include "tests/support/SilentFarEnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// How long closing may take, the write, the connection and the window ending with it.
constexpr std::chrono::seconds kCloseBound{1};
// Past this the window has not closed: the test says so and lets the far end read again,
// so that a window that would have waited for ever still ends.
constexpr std::chrono::seconds kGiveUp{5};

struct CloseWay {
    const char* name;
    std::function<void(CTavrinDlg&)> close;
};

void PrintTo(const CloseWay& way, std::ostream* pOut) {
    *pOut << way.name;
}

class CloseDuringWriteTest : public CPtyBridgeTest, public testing::WithParamInterface<CloseWay> {};

// The far end stops reading while Write TX sends a long text, so the writer waits on a
// full bridge; closing the window meanwhile ends the write, the connection and the window.
TEST_P(CloseDuringWriteTest, ClosingEndsTheWriteTheConnectionAndTheWindow) {
    CChildProcess& bridge = AttachPty();
    const std::vector<std::uint8_t> bytes = StreamBytes(31 * 20'000);
    CSilentFarEnd far(m_linkPaths[0]);
    ASSERT_TRUE(far.Valid());
    CTavrinDlg dlg;
    Clock::time_point closedAt{};
    bool bGaveUp = false;
    QTimer unstall;
    QObject::connect(&unstall, &QTimer::timeout, [&] {
        bGaveUp = true;
        far.ReadAll();
    });
    const long long result = RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(bridge.WaitForLine("config").empty()) << bridge.Summary();
        SetTxText(dlg, TxTextFor(bytes));
        QTimer::singleShot(700, [&] {
            EXPECT_GT(far.Waiting(), 0u) << "the write had reached the far end";
            closedAt = Clock::now();
            GetParam().close(dlg);
            unstall.start(std::chrono::milliseconds(kGiveUp).count());
        });
        Button(dlg, IDC_BTN_WRITETX)->click(); // returns once the write has ended
    });
    const double dSeconds = std::chrono::duration<double>(Clock::now() - closedAt).count();
    unstall.stop();
    EXPECT_FALSE(bGaveUp) << "the window did not close while the far end stood still";
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_LT(dSeconds, std::chrono::duration<double>(kCloseBound).count());
    // The refresh's handle and the connection's two.
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }, kCloseBound))
        << bridge.CountLines("close") << " handles closed";
    EXPECT_EQ(bridge.CountLines("open"), bridge.CountLines("close"));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
    std::printf("closed by %s during a stalled Write TX in %.3f s\n", GetParam().name, dSeconds);
}

void PressEscape(CTavrinDlg& dlg) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dlg.GetWidget(), &press);
}

const CloseWay kCloseWays[] = {
    {"CloseButton", [](CTavrinDlg& dlg) { Button(dlg, IDCANCEL)->click(); }},
    {"Escape", PressEscape},
    {"WindowCloseBox", [](CTavrinDlg& dlg) { dlg.GetWidget()->close(); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringWriteTest, testing::ValuesIn(kCloseWays),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
