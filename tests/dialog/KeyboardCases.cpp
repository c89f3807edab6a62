// The buttons that disable themselves while they work (Write TX while it sends, Open File
// while its file loads), pressed from the keyboard: once the work is done the focus is back
// where it was, or where the user moved it meanwhile, and Tab moves on from there. A focus
// left on a disabled control, or on none, would take no key until the user clicked.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ByteStream.h"
#include "tests/support/TypedTxText.h"

#include <fstream>

namespace {

struct KeyPressCase {
    const char* name;
    int nButton;
    CDialogDriver::Key key;
    bool bMoveFocusMeanwhile; // the user moves the focus to the baud rate during the work
    int nFocusAfter;
    int nFocusAfterTab;
};

// Names the case in test listings.
void PrintTo(const KeyPressCase& keyPressCase, std::ostream* pOut) {
    *pOut << keyPressCase.name;
}

// 20 reports take about 0.65 s at 9600 baud on a paced bridge; the focus moves 0.1 s in.
constexpr std::size_t kTextBytes = 31 * 20;
constexpr std::chrono::milliseconds kFocusMoveAfter{100};

class KeyboardCase : public CDialogCase, public testing::WithParamInterface<KeyPressCase> {};

TEST_P(KeyboardCase, TheFocusIsWhereItWasAndTabMovesOn) {
    const KeyPressCase& c = GetParam();
    CChildProcess& bridge = AttachBridge({"--pace"});
    const std::string strFile = m_dir.Path() + "/tokens.txt";
    std::ofstream(strFile) << "01 02 03\n";
    const std::vector<std::uint8_t> bytes = StreamBytes(0, kTextBytes);
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        m_driver.SetText(IDC_EDIT_TX, TypedTxText(bytes));
        if (c.nButton == IDC_BTN_OPENFILE) {
            m_driver.AnswerNextFileDialog(strFile);
        }
        if (c.bMoveFocusMeanwhile) {
            m_driver.After(kFocusMoveAfter, [&] { m_driver.Focus(IDC_COMBO_BAUD); });
        }
        m_driver.Focus(c.nButton);
        ASSERT_EQ(m_driver.FocusedControl(), c.nButton);

        m_driver.PressKey(c.key);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(c.nButton); }));
        if (c.nButton == IDC_BTN_WRITETX) {
            EXPECT_TRUE(m_driver.PumpUntil([&] { return farEnd.Received() == bytes; }));
        } else {
            EXPECT_TRUE(m_driver.FileDialogAnswered());
            EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), u"01 02 03 ");
        }
        EXPECT_EQ(m_driver.FocusedControl(), c.nFocusAfter) << "the focus once the work is done";
        m_driver.PressKey(CDialogDriver::Key::Tab);
        EXPECT_EQ(m_driver.FocusedControl(), c.nFocusAfterTab) << "the focus after Tab";
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

const KeyPressCase kKeyPressCases[] = {
    {"WriteTxBySpace", IDC_BTN_WRITETX, CDialogDriver::Key::Space, false, IDC_BTN_WRITETX,
     IDC_BTN_OPENFILE},
    {"WriteTxByEnter", IDC_BTN_WRITETX, CDialogDriver::Key::Enter, false, IDC_BTN_WRITETX,
     IDC_BTN_OPENFILE},
    {"OpenFileBySpace", IDC_BTN_OPENFILE, CDialogDriver::Key::Space, false, IDC_BTN_OPENFILE,
     IDC_BTN_CLEARTX},
    {"WriteTxLeavesAFocusTheUserMoved", IDC_BTN_WRITETX, CDialogDriver::Key::Space, true,
     IDC_COMBO_BAUD, IDC_COMBO_STOPBITS},
};

INSTANTIATE_TEST_SUITE_P(Buttons, KeyboardCase, testing::ValuesIn(kKeyPressCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
