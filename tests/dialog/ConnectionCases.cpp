// Start and Stop, and the restart that a setting's change makes while a connection runs.
#include "tests/dialog/DialogCase.h"

#include <algorithm>

namespace {

using ConnectionCase = CDialogCase;

TEST_F(ConnectionCase, StartConfiguresTheBridgeAndStopClosesBothHandles) {
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        m_driver.Click(IDC_BTN_START);
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_TRUE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        EXPECT_EQ(bridge.WaitForLine("config"), "config 9600 8N1");

        // The same button starts and stops, so this second click ends the connection; the caption
        // read before it shows which of the two a click will do.
        m_driver.Click(IDC_BTN_START);
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        // The refresh's handle, then the connection's transmit and receive handles.
        EXPECT_TRUE(m_driver.PumpUntil([&] { return bridge.CountLines("close") == 3; }))
            << bridge.Summary();
        // Checked once three closes have arrived: three opens against them mean that no handle is
        // left open and that stopping opened none.
        EXPECT_EQ(bridge.CountLines("open"), 3u);
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

TEST_F(ConnectionCase, StartWithoutABridgeSaysSoAndStaysIdle) {
    m_driver.RunModal([&] {
        m_driver.Click(IDC_BTN_START);
        // The box is waited for with messages being dispatched, so the case does not depend on its
        // being answered before Click returns.
        EXPECT_TRUE(m_driver.PumpUntil([&] { return !m_driver.MessageBoxes().empty(); }));
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
    });
    EXPECT_EQ(m_driver.MessageTexts(),
              std::vector<std::u16string>{u"Failed to open Marovia HID_USB Bridge"});
}

TEST_F(ConnectionCase, ABridgeAttachedAfterAnEmptyRefreshStarts) {
    // The bridge is attached inside the steps, after the dialog has filled its list, so the list
    // is still empty when Start is clicked.
    m_driver.RunModal([&] {
        EXPECT_TRUE(m_driver.ComboItems(IDC_COMBO_DEVICE).empty());
        CChildProcess& bridge = AttachBridge();
        m_driver.Click(IDC_BTN_START); // the empty list gives the first position
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_EQ(bridge.WaitForLine("config"), "config 9600 8N1");
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// One choice in one combo box and the whole line the bridge then reports. The line shows the baud
// rate, then data bits, parity letter and stop bits, so it also proves that the settings not
// chosen kept their values.
struct SettingCase {
    const char* name;
    int nComboId;
    int nIndex;
    const char* expectedConfig;
};

// Names the case in test listings.
void PrintTo(const SettingCase& setting, std::ostream* pOut) {
    *pOut << setting.name;
}

class SettingChangeCase : public CDialogCase, public testing::WithParamInterface<SettingCase> {};

// The running connection ends and a new one starts with the new settings: the bridge sees
// both old handles closed and two new ones opened, then the configuration.
TEST_P(SettingChangeCase, ChangingASettingWhileRunningReconnects) {
    const SettingCase& c = GetParam();
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        // Start has already produced a config line. Searching from this count on skips it, so that
        // only the restart's own configuration can satisfy the wait below.
        const std::size_t before = bridge.Lines().size();
        m_driver.ChooseComboItem(c.nComboId, c.nIndex);
        EXPECT_EQ(m_driver.ComboSelection(c.nComboId), c.nIndex);
        EXPECT_EQ(bridge.WaitForLine("config", before), c.expectedConfig);
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_TRUE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        // The bridge may see the new handles before the old ones' hang-up.
        const std::vector<std::string> lines = bridge.Lines();
        std::vector<std::string> changed(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                         lines.end());
        // Two closes, two opens and one config make five. This has to be an ASSERT, because back()
        // and end() - 1 below need a list that is not empty.
        ASSERT_EQ(changed.size(), 5u) << bridge.Summary();
        EXPECT_EQ(changed.back(), c.expectedConfig);
        // Sorting all but the last line removes the allowed differences in order: open, close,
        // open, close, config becomes close, close, open, open, config. The config line is left
        // out of the sort because its place at the end is part of what is checked.
        std::sort(changed.begin(), changed.end() - 1);
        EXPECT_EQ(changed,
                  (std::vector<std::string>{"close", "close", "open", "open", c.expectedConfig}));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// Each case changes one setting from the 9600 8N1 that an untouched dialog sends: index 4 of the
// baud list changes only the rate, index 2 of the parity list only the letter, to 8E1.
const SettingCase kSettingCases[] = {
    {"BaudRate19200", IDC_COMBO_BAUD, 1, "config 19200 8N1"},
    {"BaudRate115200", IDC_COMBO_BAUD, 4, "config 115200 8N1"},
    {"TwoStopBits", IDC_COMBO_STOPBITS, 1, "config 9600 8N2"},
    {"OddParity", IDC_COMBO_PARITY, 1, "config 9600 8O1"},
    {"EvenParity", IDC_COMBO_PARITY, 2, "config 9600 8E1"},
};

// The names become part of the test names, so each has to be unique within its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SettingChangeCase, testing::ValuesIn(kSettingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class StartAgainCase : public CDialogCase, public testing::WithParamInterface<SettingCase> {};

// A bridge takes settings that are already in place: Stop, then Start again unchanged.
TEST_P(StartAgainCase, StartingAgainWithTheSameSettingsConfiguresTheBridgeAgain) {
    const SettingCase& c = GetParam();
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        // Chosen while no connection runs, so it causes no restart; the first Start below is what
        // carries the setting to the bridge.
        m_driver.ChooseComboItem(c.nComboId, c.nIndex);
        for (int i = 0; i < 2; ++i) {
            // Taken anew in each round. With a count from before the loop, the second wait would
            // find the first round's config line and pass even if the second Start had configured
            // nothing.
            const std::size_t before = bridge.Lines().size();
            m_driver.Click(IDC_BTN_START);
            EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop") << "start " << i + 1;
            EXPECT_EQ(bridge.WaitForLine("config", before), c.expectedConfig)
                << "start " << i + 1 << ": " << bridge.Summary();
            m_driver.Click(IDC_BTN_START);
            EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        }
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// Index 0 of the parity list gives the same line as an untouched dialog, so NoParity covers a
// bridge that is configured with the defaults twice.
const SettingCase kStartAgainCases[] = {
    {"NoParity", IDC_COMBO_PARITY, 0, "config 9600 8N1"},
    {"OddParity", IDC_COMBO_PARITY, 1, "config 9600 8O1"},
    {"EvenParity", IDC_COMBO_PARITY, 2, "config 9600 8E1"},
    {"TwoStopBits", IDC_COMBO_STOPBITS, 1, "config 9600 8N2"},
};

INSTANTIATE_TEST_SUITE_P(Settings, StartAgainCase, testing::ValuesIn(kStartAgainCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ConnectionCase, ChangingTheDeviceWhileRunningMovesTheConnection) {
    CChildProcess& first = AttachBridge();
    CChildProcess& second = AttachBridge();
    m_driver.RunModal([&] {
        // The items are numbered from 1 while the selection counts from 0, so choosing index 1
        // below picks the item "2", the second bridge.
        EXPECT_EQ(m_driver.ComboItems(IDC_COMBO_DEVICE), (std::vector<std::u16string>{u"1", u"2"}));
        ASSERT_NO_FATAL_FAILURE(Start(first));
        m_driver.ChooseComboItem(IDC_COMBO_DEVICE, 1);
        // No starting line is needed here: only the first bridge was started before, so a config
        // line on the second can come only from the move.
        EXPECT_EQ(second.WaitForLine("config"), "config 9600 8N1");
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        // The first bridge's hang-ups may be seen after the second is configured, hence the wait.
        // Comparing closes with opens also covers handles opened by the refresh, without fixing
        // their number.
        EXPECT_TRUE(m_driver.PumpUntil([&] {
            return first.CountLines("close") == first.CountLines("open");
        })) << "nothing stays open on the first bridge: "
            << first.Summary();
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

TEST_F(ConnectionCase, ChangingASettingWhileIdleTouchesNoBridge) {
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        // The refresh opens the bridge too. Its close has to be in the log before the lines are
        // counted, or it could arrive later and look like an effect of the setting's change.
        ASSERT_FALSE(bridge.WaitForLine("close").empty()) << "the refresh's walk has ended";
        const std::size_t before = bridge.Lines().size();
        m_driver.ChooseComboItem(IDC_COMBO_BAUD, 1);
        EXPECT_EQ(m_driver.ComboSelection(IDC_COMBO_BAUD), 1);
        // There is no line to wait for when nothing should happen, so the dialog gets 200 ms of
        // dispatched messages in which a wrong reconnect would show up as new lines.
        m_driver.Pump(std::chrono::milliseconds(200));
        EXPECT_EQ(bridge.Lines().size(), before) << bridge.Summary();
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
    });
}

} // namespace
