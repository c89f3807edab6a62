#include "app/TavrinDlg.h"
#include "bridge/ComPortOption.h"
#include "bridge/TelnetEscape.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/support/PtyEnd.h"
#include "tests/support/TelnetClientEnd.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using SharedBridgeTest = CPtyBridgeTest;

// The dialog and bridge-tty on one bridge, as when a user watches what a script drives:
// each has its own handles, the bridge gives every input report to each, and its one UART
// configuration is the one whose report came last, from either.
TEST_F(SharedBridgeTest, TheDialogAndBridgeTtyEachGetEveryByteAndTheLastSettingsWin) {
    CChildProcess& bridge = AttachPty();
    CChildProcess tty(BinDir() + "/bridge-tty", {"--rfc2217", "127.0.0.1:0", "--baud", "115200"});
    const std::string listening = tty.WaitForLine("listening ");
    ASSERT_FALSE(listening.empty());
    ASSERT_EQ(bridge.WaitForLine("config"), "config 115200 8N1") << bridge.Summary();
    CTelnetClientEnd client(std::atoi(listening.substr(listening.rfind(':') + 1).c_str()));
    ASSERT_TRUE(client.Valid());
    ASSERT_FALSE(tty.WaitForLine("client ").empty()) << tty.Summary();

    std::mt19937 random(37);
    std::vector<std::uint8_t> bytes(300);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        std::size_t before = bridge.Lines().size();
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_EQ(bridge.WaitForLine("config", before), "config 9600 8N1")
            << "the dialog's settings at Start replace bridge-tty's";

        CPtyEnd far(m_linkPaths[0]);
        far.Write(bytes);
        EXPECT_TRUE(PumpUntil([&] { return RxLines(dlg) == ExpectedRxLines(bytes); }));
        EXPECT_EQ(RxLines(dlg), ExpectedRxLines(bytes));
        EXPECT_EQ(client.Read(bytes.size()), bytes) << "bridge-tty's client gets them too";

        before = bridge.Lines().size();
        QComboBox* baud = Combo(dlg, IDC_COMBO_BAUD);
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down);
        EXPECT_EQ(bridge.WaitForLine("config", before), "config 19200 8N1")
            << "a change of a combo box sends the dialog's settings again";

        // The agreement to COM-PORT-OPTION that requests need, then SET-BAUDRATE 57600,
        // most significant byte first, as pyserial sends them.
        std::vector<std::uint8_t> vSetBaud;
        AppendTelnetOption(vSetBaud, kTelnetWill, kComPortOption);
        AppendTelnetSubnegotiation(
            vSetBaud, kComPortOption,
            std::vector<std::uint8_t>{static_cast<std::uint8_t>(EComPortCommand::SetBaudRate), 0x00,
                                      0x00, 0xE1, 0x00});
        before = bridge.Lines().size();
        client.WriteTelnet(vSetBaud);
        EXPECT_EQ(bridge.WaitForLine("config", before), "config 57600 8N1")
            << "a client's change through bridge-tty replaces the dialog's";
        EXPECT_EQ(baud->currentText(), "19200") << "the dialog shows what it last sent";
    });
    EXPECT_EQ(tty.CountLines("gone"), 0u) << tty.Summary();
}

} // namespace
