#include "app/TavrinDlg.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/support/PtyEnd.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

using ConnectionTest = CPtyBridgeTest;

TEST_F(ConnectionTest, BytesFromTheUartShowAsHexLinesAcrossReports) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Stop");
        EXPECT_TRUE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        EXPECT_EQ(bridge.WaitForLine("config"), "config 9600 8N1");

        // Pieces of many sizes, so reports of many sizes cross the line boundaries. Each
        // piece is shown before the next is written: the bridge, like a real one, drops
        // what a reader leaves unread for too long.
        std::mt19937 random(7);
        std::vector<std::uint8_t> bytes;
        CPtyEnd far(m_linkPaths[0]);
        ASSERT_TRUE(far.Valid());
        while (bytes.size() < 5000) {
            std::vector<std::uint8_t> piece(1 + random() % 400);
            for (auto& byte : piece) {
                byte = static_cast<std::uint8_t>(random());
            }
            far.Write(piece);
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            const auto shown = ExpectedRxLines(bytes);
            ASSERT_TRUE(PumpUntil([&] { return RxLines(dlg) == shown; })) << bytes.size();
        }
        const auto expected = ExpectedRxLines(bytes);
        EXPECT_EQ(RxLines(dlg), expected);
        EXPECT_EQ(RxLines(dlg).size(), expected.size());
        std::u16string selected;
        RxList(dlg).GetText(RxList(dlg).GetCurSel(), selected);
        EXPECT_EQ(selected,
                  expected.back().empty() ? expected[expected.size() - 2] : expected.back());

        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        EXPECT_EQ(RxLines(dlg), expected) << "stopping keeps the list";
    });
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
    EXPECT_EQ(bridge.CountLines("open"), 3u) << "refresh, transmit and receive handles";
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

struct SettingCase {
    const char* name;
    int comboId;
    const char* expectedConfig;
};

class SettingChangeTest : public ConnectionTest, public testing::WithParamInterface<SettingCase> {};

TEST_P(SettingChangeTest, ChangingASettingWhileRunningReconnects) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        const std::size_t before = bridge.Lines().size();
        auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(GetParam().comboId));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(bridge.WaitForLine("config", before), GetParam().expectedConfig);
        EXPECT_TRUE(dlg.IsRunning());
        // The bridge may see the new handles before the old ones' hang-up.
        auto lines = bridge.Lines();
        std::vector<std::string> changed(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                         lines.end());
        ASSERT_EQ(changed.size(), 5u);
        EXPECT_EQ(changed.back(), GetParam().expectedConfig);
        std::sort(changed.begin(), changed.end() - 1);
        EXPECT_EQ(changed, (std::vector<std::string>{"close", "close", "open", "open",
                                                     GetParam().expectedConfig}));
    });
}

const SettingCase kSettingCases[] = {
    {"BaudRate", IDC_COMBO_BAUD, "config 19200 8N1"},
    {"StopBits", IDC_COMBO_STOPBITS, "config 9600 8N2"},
    {"Parity", IDC_COMBO_PARITY, "config 9600 8O1"},
};

INSTANTIATE_TEST_SUITE_P(Settings, SettingChangeTest, testing::ValuesIn(kSettingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ConnectionTest, ChangingTheDeviceWhileRunningMovesTheConnection) {
    CChildProcess& first = AttachPty();
    CChildProcess& second = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(first.WaitForLine("config").empty());
        auto* devices = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_COMBO_DEVICE));
        devices->setFocus();
        QTest::keyClick(devices, Qt::Key_Down);
        EXPECT_EQ(second.WaitForLine("config"), "config 9600 8N1");
        EXPECT_TRUE(dlg.IsRunning());
        EXPECT_TRUE(PumpUntil([&] {
            return first.CountLines("close") == first.CountLines("open");
        })) << "nothing stays open on the first bridge";
    });
}

TEST_F(ConnectionTest, SelectionChangeWhileIdleTouchesNoBridge) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const std::size_t before = bridge.Lines().size();
        auto* baud = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_COMBO_BAUD));
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down);
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(bridge.Lines().size(), before);
        EXPECT_FALSE(dlg.IsRunning());
    });
}

TEST_F(ConnectionTest, StartWithoutABridgeSaysSoAndStaysIdle) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_TRUE(PumpUntil([&] { return !m_boxes.Texts().isEmpty(); }));
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList({"Failed to open Marovia HID_USB Bridge"}));
}

TEST_F(ConnectionTest, ABridgeAttachedAfterAnEmptyRefreshStarts) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        CChildProcess& bridge = AttachPty();
        Button(dlg, IDC_BTN_START)->click(); // the empty list gives position -1
        EXPECT_TRUE(dlg.IsRunning());
        EXPECT_EQ(bridge.WaitForLine("config"), "config 9600 8N1");
    });
}

TEST_F(ConnectionTest, StopAndClearRxDuringAFlood) {
    CChildProcess& bridge = AttachPty({"--flood"});
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        std::atomic<bool> flooding{true};
        std::thread flood([&] {
            CPtyEnd far(m_linkPaths[0]);
            const std::vector<std::uint8_t> chunk(256, 0x5A);
            while (flooding) {
                far.Write(chunk);
            }
        });
        EXPECT_TRUE(PumpUntil([&] { return RxList(dlg).GetCount() > 20; }));
        Button(dlg, IDC_BTN_CLEARRX)->click();
        EXPECT_LE(RxList(dlg).GetCount(), 1);
        std::u16string first;
        RxList(dlg).GetText(0, first);
        EXPECT_EQ(first, u"");
        EXPECT_TRUE(PumpUntil([&] { return RxList(dlg).GetCount() > 5; }));
        for (const std::u16string& line : RxLines(dlg)) {
            EXPECT_EQ(line.size() % 3, 0u);
            EXPECT_LE(line.size(), 96u);
        }
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        const int count = RxList(dlg).GetCount();
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(RxList(dlg).GetCount(), count) << "nothing arrives after Stop";
        flooding = false;
        flood.join();
    });
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
}

TEST_F(ConnectionTest, StopWhileTheBridgeIsQuietEndsTheReader) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
    });
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
}

TEST_F(ConnectionTest, UnplugEndsTheConnectionAndSaysSo) {
    AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        m_bridges.Detach(0);
        EXPECT_TRUE(PumpUntil([&] { return !m_boxes.Texts().isEmpty(); }));
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList({"The Marovia HID_USB Bridge was disconnected"}));
}

TEST_F(ConnectionTest, ClosingTheDialogWhileRunningClosesBothHandles) {
    CChildProcess& bridge = AttachPty();
    {
        CTavrinDlg dlg;
        RunDialog(dlg, [&] {
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_TRUE(dlg.IsRunning());
        });
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsReaderRunning());
    }
    EXPECT_TRUE(PumpUntil([&] { return bridge.CountLines("close") == 3; }));
}

} // namespace
