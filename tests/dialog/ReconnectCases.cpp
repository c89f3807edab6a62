// Reconnect When the Bridge Returns: with it checked, an unplug leaves the connection
// waiting for its bridge, which opens again with the same settings once it is back, by its
// serial number wherever it is then; Stop or Close ends the wait.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ExpectedRx.h"
#include "tests/support/HeldProcess.h"
#include "tests/support/RandomBytes.h"

#include <ostream>

namespace {

constexpr char16_t kTitle[] = u"Marovia Tavrin Demo";
constexpr char16_t kWaitingTitle[] = u"Marovia Tavrin Demo - waiting for the bridge to return";
constexpr char16_t kReconnect[] = u"Reconnect When the Bridge Returns";
// 57600 baud, so that the same settings show apart from the bridge's first ones.
constexpr int kBaud57600 = 3;
constexpr int kBaud115200 = 4;

class ReconnectCase : public CDialogCase {
protected:
    // The item's check mark as the system menu shows it.
    bool ReconnectChecked() {
        for (const CDialogDriver::MenuItem& item : m_driver.SystemMenuItems()) {
            if (item.strText == kReconnect) {
                return item.bChecked;
            }
        }
        ADD_FAILURE() << "the system menu has no item to reconnect";
        return false;
    }
    void TurnReconnectOn() {
        m_driver.ChooseSystemMenuItem(IDM_RECONNECT);
        ASSERT_TRUE(ReconnectChecked());
    }
    // Unplugs the bridge, and waits until the dialog says that it waits for it.
    void UnplugAndWait(std::size_t index) {
        m_bridges.Detach(index);
        ASSERT_TRUE(m_driver.PumpUntil([&] { return m_driver.Title() == kWaitingTitle; }));
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
    }
};

TEST_F(ReconnectCase, IsOffAtFirstAndEachChoiceTurnsItOverForTheRun) {
    m_driver.RunModal([&] {
        EXPECT_FALSE(ReconnectChecked());
        m_driver.ChooseSystemMenuItem(IDM_RECONNECT);
        EXPECT_TRUE(ReconnectChecked());
        m_driver.ChooseSystemMenuItem(IDM_RECONNECT);
        EXPECT_FALSE(ReconnectChecked());
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

struct ReturnCase {
    const char* name;
    // The bridges attached at first, by serial number: virtual bridges are walked in the
    // order of their names, which are their serial numbers.
    std::vector<std::string> before;
    std::size_t nChosen;
    bool bOnBeforeStart; // else it is turned on while the connection runs
    // Attached once the chosen one has gone; the last of them is the one that returns.
    std::vector<std::string> after;
    int nBaudWhileAway; // chosen while the bridge is away; -1 for none
    const char* expectedConfig;
};

void PrintTo(const ReturnCase& returnCase, std::ostream* pOut) {
    *pOut << returnCase.name;
}

const ReturnCase kReturnCases[] = {
    {"TheBridgeReturnsWhereItWas", {"bridge0"}, 0, true, {"bridge0"}, -1, "config 57600 8N1"},
    // It was second of two; it returns third, behind a bridge that took its place.
    {"ItsSerialNumberReturnsAtAnotherPosition",
     {"m", "z"},
     1,
     false,
     {"a", "z"},
     -1,
     "config 57600 8N1"},
    {"ASettingChosenWhileItIsAwayIsSentWhenItReturns",
     {"bridge0"},
     0,
     true,
     {"bridge0"},
     kBaud115200,
     "config 115200 8N1"},
};

class ReturnCaseTest : public ReconnectCase, public testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnCaseTest, TheConnectionWaitsAndGoesOnWithTheSettingsShown) {
    const ReturnCase& c = GetParam();
    for (const std::string& strSerial : c.before) {
        AttachBridge({"--serial", strSerial});
    }
    const std::vector<std::uint8_t> sentBefore = RandomBytes(100, 21);
    std::vector<std::uint8_t> received = sentBefore;
    const std::vector<std::uint8_t> sentAfter = RandomBytes(77, 22);
    received.insert(received.end(), sentAfter.begin(), sentAfter.end());
    const std::size_t nReturned = c.before.size() + c.after.size() - 1;
    m_driver.RunModal([&] {
        if (c.bOnBeforeStart) {
            ASSERT_NO_FATAL_FAILURE(TurnReconnectOn());
        }
        m_driver.ChooseComboItem(IDC_COMBO_DEVICE, static_cast<int>(c.nChosen));
        m_driver.ChooseComboItem(IDC_COMBO_BAUD, kBaud57600);
        ASSERT_NO_FATAL_FAILURE(Start(m_bridges.Bridge(c.nChosen)));
        if (!c.bOnBeforeStart) {
            ASSERT_NO_FATAL_FAILURE(TurnReconnectOn());
        }
        {
            CUartEnd farEnd(FarEnd(c.nChosen));
            ASSERT_TRUE(farEnd.Valid());
            ASSERT_NO_FATAL_FAILURE(Receive(farEnd, sentBefore));
        }
        ASSERT_NO_FATAL_FAILURE(UnplugAndWait(c.nChosen));
        if (c.nBaudWhileAway >= 0) {
            m_driver.ChooseComboItem(IDC_COMBO_BAUD, c.nBaudWhileAway);
            EXPECT_EQ(m_driver.Title(), kWaitingTitle);
        }
        for (const std::string& strSerial : c.after) {
            AttachBridge({"--serial", strSerial});
        }
        CChildProcess& returned = m_bridges.Bridge(nReturned);
        ASSERT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(IDC_BTN_WRITETX); }))
            << returned.Summary();
        EXPECT_EQ(m_driver.Title(), kTitle);
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_EQ(returned.CountLines(c.expectedConfig), 1u) << returned.Summary();
        // No other bridge was taken for it.
        for (std::size_t i = 0; i < nReturned; ++i) {
            if (i != c.nChosen) {
                EXPECT_EQ(m_bridges.Bridge(i).CountLines(c.expectedConfig), 0u)
                    << m_bridges.Bridge(i).Summary();
            }
        }
        // The RX list and the counters go on.
        CUartEnd farEnd(FarEnd(nReturned));
        ASSERT_TRUE(farEnd.Valid());
        farEnd.Write(sentAfter);
        const std::vector<std::u16string> shown = ExpectedRxLines(received);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.RxRows() == shown; }));
        EXPECT_EQ(m_driver.RxMenuItems().at(0).strText,
                  u"Since Start: 177 bytes received, 0 sent, 0 overruns");
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Returns, ReturnCaseTest, testing::ValuesIn(kReturnCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// How the user ends the wait.
enum class EndWay { Stop, Close, TurnOff };

// The rest of the text is not sent, and Write TX stays disabled until the bridge is back.
TEST_F(ReconnectCase, AnUnplugDuringAWriteWaitsAsWell) {
    CChildProcess& bridge = AttachBridge({"--pace", "--serial", "bridge0"});
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(TurnReconnectOn());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(UnplugDuringAWrite(0));
        EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.Title() == kWaitingTitle; }));
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        EXPECT_EQ(m_driver.Text(IDC_BTN_WRITETX), u"Write TX");
        CChildProcess& returned = AttachBridge({"--pace", "--serial", "bridge0"});
        EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(IDC_BTN_WRITETX); }))
            << returned.Summary();
        EXPECT_EQ(m_driver.Title(), kTitle);
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

struct EndCase {
    const char* name;
    EndWay way;
};

void PrintTo(const EndCase& endCase, std::ostream* pOut) {
    *pOut << endCase.name;
}

class EndCaseTest : public ReconnectCase, public testing::WithParamInterface<EndCase> {};

// The wait ends at once, without a box; a bridge that returns later is not looked for.
TEST_P(EndCaseTest, TheWaitEndsAndTheBridgeIsNotLookedForAgain) {
    CChildProcess& bridge = AttachBridge({"--serial", "bridge0"});
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(TurnReconnectOn());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(UnplugAndWait(0));
        switch (GetParam().way) {
        case EndWay::Close:
            m_driver.Close(CDialogDriver::CloseWay::CloseButton);
            EXPECT_FALSE(m_driver.IsOpen());
            return;
        case EndWay::Stop:
            m_driver.Click(IDC_BTN_START);
            EXPECT_TRUE(ReconnectChecked()) << "the choice stays for the run";
            break;
        case EndWay::TurnOff:
            m_driver.ChooseSystemMenuItem(IDM_RECONNECT);
            EXPECT_FALSE(ReconnectChecked());
            break;
        }
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        EXPECT_EQ(m_driver.Title(), kTitle);
        CChildProcess& returned = AttachBridge({"--serial", "bridge0"});
        // Four periods of the look for a bridge.
        m_driver.Pump(std::chrono::seconds(1));
        EXPECT_EQ(returned.CountLines("open"), 0u) << returned.Summary();
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
    });
    if (GetParam().way == EndWay::Close) {
        CChildProcess& returned = AttachBridge({"--serial", "bridge0"});
        m_driver.Pump(std::chrono::seconds(1));
        EXPECT_EQ(returned.CountLines("open"), 0u) << returned.Summary();
    }
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, EndCaseTest,
                         testing::Values(EndCase{"ByStop", EndWay::Stop},
                                         EndCase{"ByClose", EndWay::Close},
                                         EndCase{"ByTurningItOff", EndWay::TurnOff}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Looking for the bridge asks every attached bridge its serial number, and one that hangs
// holds each look for the library's two seconds: the window answers meanwhile, and Stop
// ends the wait at once.
TEST_F(ReconnectCase, ABridgeThatHangsHoldsNeitherTheWindowNorStop) {
    CChildProcess& bridge = AttachBridge({"--serial", "bridge0"});
    CChildProcess& hanging = AttachBridge({"--serial", "hanging"});
    using Clock = std::chrono::steady_clock;
    // Well inside the first look, which starts a quarter of a second after the unplug.
    constexpr std::chrono::milliseconds kStopAfter{1000};
    m_driver.RunModal([&] {
        ASSERT_NO_FATAL_FAILURE(TurnReconnectOn());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        const CHeldProcess held(hanging.Pid());
        ASSERT_NO_FATAL_FAILURE(UnplugAndWait(0));
        const Clock::time_point due = Clock::now() + kStopAfter;
        Clock::duration late{};
        std::u16string strButton;
        std::u16string strTitle;
        bool bStopped = false;
        m_driver.After(kStopAfter, [&] {
            late = Clock::now() - due;
            m_driver.Click(IDC_BTN_START);
            strButton = m_driver.Text(IDC_BTN_START);
            strTitle = m_driver.Title();
            bStopped = true;
        });
        EXPECT_TRUE(m_driver.PumpUntil([&] { return bStopped; }));
        EXPECT_LT(late, std::chrono::milliseconds(1000)) << "the window waited for the bridge";
        EXPECT_EQ(strButton, u"Start");
        EXPECT_EQ(strTitle, kTitle);
        EXPECT_FALSE(m_driver.IsEnabled(IDC_BTN_WRITETX));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

} // namespace
