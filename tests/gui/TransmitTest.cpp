#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/support/HexTokens.h"
#include "tests/support/PtyEnd.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TypedTxText.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// A TX text for the bytes, with the separators a user types.
QString TxText(const std::vector<std::uint8_t>& bytes) {
    return QString::fromStdU16String(TypedTxText(bytes));
}

void SetTxText(CTavrinDlg& dlg, const QString& text) {
    qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->setPlainText(text);
}

class TransmitTest : public CPtyBridgeTest {
protected:
    // Starts a connection on a pty bridge and runs steps with its far end.
    void RunConnected(const std::vector<std::string>& bridgeArgs,
                      const std::function<void(CTavrinDlg&, CPtyEnd&, CChildProcess&)>& steps,
                      int baudPresses = 0) {
        CChildProcess& bridge = AttachPty(bridgeArgs);
        CTavrinDlg dlg;
        RunDialog(dlg, [&] {
            QComboBox* baud = Combo(dlg, IDC_COMBO_BAUD);
            baud->setFocus();
            for (int i = 0; i < baudPresses; ++i) {
                QTest::keyClick(baud, Qt::Key_Down);
            }
            CPtyEnd far(m_linkPaths.back());
            ASSERT_TRUE(far.Valid());
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_TRUE(dlg.IsRunning());
            ASSERT_FALSE(bridge.WaitForLine("config").empty());
            steps(dlg, far, bridge);
        });
    }
};

// A long TX text is read from the box a piece at a time, with messages dispatched between
// pieces; a window closing meanwhile ends the Write TX there, before anything is sent.
TEST_F(TransmitTest, ClosingWhileTheTxBoxIsReadSendsNothing) {
    RunConnected({}, [&](CTavrinDlg& dlg, CPtyEnd& far, CChildProcess&) {
        SetTxText(dlg, TxText(RandomBytes(60'000, 12)));
        bool bClosed = false;
        QTimer::singleShot(0, [&] {
            bClosed = true;
            dlg.GetWidget()->close();
        });
        Button(dlg, IDC_BTN_WRITETX)->click();
        EXPECT_TRUE(bClosed) << "messages are dispatched while the box is read";
        EXPECT_TRUE(dlg.IsEnding());
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_TRUE(far.Received().empty());
        EXPECT_TRUE(dlg.GetTxText().empty()) << "the text read in part is not kept";
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// Write TX lends its TX text to its conversion while it dispatches messages. What it finds
// there afterwards must be what the last data exchange left, whatever ran meanwhile.
struct LendCase {
    const char* name;
    std::function<void(CTavrinDlg&)> meanwhile; // runs during the conversion, or none
    bool bBoxKept;                              // the TX box still holds the text after
};

const LendCase kLendCases[] = {
    {"NothingMeanwhile", nullptr, true},
    {"ClearTxMeanwhile", [](CTavrinDlg& dlg) { dlg.OnBnClickedClearTx(); }, false},
    {"ExchangeMeanwhile", [](CTavrinDlg& dlg) { dlg.UpdateData(TRUE); }, true},
};

class TxLendTest : public testing::TestWithParam<LendCase> {};

TEST_P(TxLendTest, TheTextComesBackUnlessAnotherHandlerExchangedIt) {
    const LendCase& c = GetParam();
    // Long enough that its conversion outlasts the first dispatch of messages.
    QString text;
    for (int i = 0; i < 300000; ++i) {
        text += i % 16 == 15 ? QStringLiteral("A5\n") : QStringLiteral("A5 ");
    }
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        SetTxText(dlg, text);
        bool bRan = false;
        if (c.meanwhile) {
            QTimer::singleShot(0, [&] {
                bRan = true;
                c.meanwhile(dlg);
            });
        }
        dlg.OnBnClickedWriteTx();
        EXPECT_EQ(bRan, c.meanwhile != nullptr) << "it must run during the conversion";
        const std::u16string strAfter = dlg.GetTxText();
        // The member agrees with the box, as a fresh exchange shows.
        dlg.UpdateData(TRUE);
        EXPECT_EQ(strAfter, dlg.GetTxText());
        EXPECT_EQ(dlg.GetTxText().empty(), !c.bBoxKept);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, TxLendTest, testing::ValuesIn(kLendCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The trace of full reports, as the logging category gives it.
QStringList g_trace;
void CaptureTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QString::fromLatin1(context.category) == "tavrin.trace") {
        g_trace << message;
    }
}

// Of the reports sent, only the full ones; the connection's figures when it ends.
TEST_F(TransmitTest, TracesFullReportsOnly) {
    g_trace.clear();
    QLoggingCategory::setFilterRules("tavrin.trace.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(CaptureTrace);
    std::vector<std::uint8_t> bytes = RandomBytes(62 + 5, 3);
    bytes[0] = 0x80;
    bytes[1] = 0xFF;
    RunConnected({}, [&](CTavrinDlg& dlg, CPtyEnd& far, CChildProcess&) {
        SetTxText(dlg, TxText(bytes));
        Button(dlg, IDC_BTN_WRITETX)->click();
        EXPECT_TRUE(PumpUntil([&] { return far.Received().size() >= bytes.size(); }));
    });
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("tavrin.trace.debug=false");
    QStringList expected;
    for (std::size_t nFirst : {0, 31}) {
        expected << QString::fromStdU16String(
            HexTokensOf({bytes.begin() + nFirst, bytes.begin() + nFirst + 31}));
    }
    expected << "Connection ended: 0 bytes received, 67 sent, 0 overruns since Start";
    EXPECT_EQ(g_trace, expected);
    ASSERT_FALSE(g_trace.isEmpty());
    EXPECT_TRUE(g_trace[0].startsWith("80 FF "));
}

TEST_F(TransmitTest, APacedWriteKeepsTheWindowResponsiveAndShowsProgress) {
    // 900 bytes at 9600 baud take about a second on the wire.
    RunConnected({"--pace"}, [&](CTavrinDlg& dlg, CPtyEnd& far, CChildProcess&) {
        const std::vector<std::uint8_t> bytes = RandomBytes(900, 5);
        SetTxText(dlg, TxText(bytes));
        int timerRuns = 0;
        bool progressShown = false;
        bool disabledMeanwhile = true;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++timerRuns;
            QPushButton* writeTx = Button(dlg, IDC_BTN_WRITETX);
            progressShown = progressShown || writeTx->text().endsWith('%');
            disabledMeanwhile = disabledMeanwhile && !writeTx->isEnabled();
            if (timerRuns == 20) {
                far.Write({0x42, 0x43}); // received data keeps arriving during the write
            }
        });
        timer.start(10);
        const auto started = std::chrono::steady_clock::now();
        Button(dlg, IDC_BTN_WRITETX)->click(); // returns when the text has been sent
        const auto took = std::chrono::steady_clock::now() - started;
        timer.stop();
        EXPECT_GT(took, std::chrono::milliseconds(500)) << "the bridge paces the wire";
        EXPECT_GT(timerRuns, 20);
        EXPECT_TRUE(progressShown);
        EXPECT_TRUE(disabledMeanwhile);
        EXPECT_EQ(Button(dlg, IDC_BTN_WRITETX)->text(), "Write TX");
        std::u16string line;
        RxList(dlg).GetText(0, line);
        EXPECT_EQ(line, u"42 43 ");
        EXPECT_TRUE(PumpUntil([&] { return far.Received() == bytes; }));
    });
}

TEST_F(TransmitTest, StopDuringAWriteEndsItAfterTheReportInFlight) {
    RunConnected({"--pace"}, [&](CTavrinDlg& dlg, CPtyEnd& far, CChildProcess& bridge) {
        const std::vector<std::uint8_t> bytes = RandomBytes(3000, 9);
        SetTxText(dlg, TxText(bytes));
        QTimer::singleShot(300, [&] { Button(dlg, IDC_BTN_START)->click(); });
        Button(dlg, IDC_BTN_WRITETX)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        EXPECT_EQ(Button(dlg, IDC_BTN_WRITETX)->text(), "Write TX");
        EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        const std::vector<std::uint8_t> received = far.Received();
        EXPECT_GT(received.size(), 0u);
        EXPECT_LT(received.size(), bytes.size());
        EXPECT_TRUE(std::equal(received.begin(), received.end(), bytes.begin()))
            << "what arrived is the text's beginning, in order";
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

} // namespace
