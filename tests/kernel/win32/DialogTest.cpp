// The program's own dialog on a guest bridge, driven as the dialog's cases drive it, with
// nothing between it and the device but Dorvel.dll and Wine's HID stack: what a user's
// Start, Write TX and RX list do there, and what an unplug does to a connection.
#include "tests/dialog/DialogDriver.h"
#include "tests/dialog/UnplugMoments.h"
#include "tests/kernel/ReportCases.h"
#include "tests/kernel/win32/WineGuestFixture.h"
#include "tests/support/ExpectedRx.h"

#include "bridge/UartConfigReport.h"
#include "res/Resource.h"
#include "transfer/OutputReports.h"

#include <functional>

namespace {

using namespace std::chrono_literals;

// The bridges of the test and the dialog over them; the dialog ends before the bridges go.
class DialogOnBridgeTest : public CWineGuestFixture {
protected:
    // Clicks Start and waits until the device has its first configuration report.
    void Start(std::size_t nBridge) {
        m_driver.Click(IDC_BTN_START);
        ASSERT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        ASSERT_FALSE(m_bridges.FeatureReports(nBridge, 1, 5s).empty()) << "no configuration";
    }

    // Runs the dialog with the steps; a dialog that never showed ran none of them, and fails
    // the case.
    void RunDialog(const std::function<void()>& steps) {
        EXPECT_EQ(m_driver.RunModal(steps), IDCANCEL) << "the dialog did not run the steps";
    }

    CDialogDriver m_driver;
};

// Each Start sends its settings as one configuration report on report identifier 0, the
// only one the device takes: it gets the eight bytes after the identifier, in order.
TEST_F(DialogOnBridgeTest, EachStartSendsItsSettingsAsTheConfigurationReport) {
    const std::size_t nBridge = Plug();
    std::vector<ByteVector> vExpected;
    RunDialog([&] {
        for (const FeatureCase& c : kFeatureCases) {
            m_driver.ChooseComboItem(IDC_COMBO_BAUD, c.nBaudIndex);
            m_driver.ChooseComboItem(IDC_COMBO_STOPBITS, c.nStopBitsIndex);
            m_driver.ChooseComboItem(IDC_COMBO_PARITY, c.nParityIndex);
            m_driver.Click(IDC_BTN_START);
            EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop") << c.name;
            const UartConfigReport report =
                BuildUartConfigReport(c.nBaudIndex, c.nStopBitsIndex, c.nParityIndex);
            vExpected.emplace_back(report.begin() + 1, report.end());
            EXPECT_EQ(m_bridges.FeatureReports(nBridge, vExpected.size(), 5s), vExpected) << c.name;
            m_driver.Click(IDC_BTN_START);
            EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start") << c.name;
        }
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// Write TX of each text: the device gets its output reports whole, after those of the
// texts before, in order.
TEST_F(DialogOnBridgeTest, WriteTxReachesTheDeviceAsOutputReportsInOrder) {
    const std::size_t nBridge = Plug();
    std::vector<ByteVector> vExpected;
    RunDialog([&] {
        ASSERT_NO_FATAL_FAILURE(Start(nBridge));
        for (const OutputCase& c : kOutputCases) {
            const std::u16string text =
                TxText(CountingBytes(c.nBytes, static_cast<std::uint8_t>(vExpected.size())));
            const OutputReports converted = BuildOutputReports(text);
            ASSERT_FALSE(converted.error) << c.name;
            const std::vector<ByteVector> vReports = AsTheDeviceGetsThem(converted.reports);
            vExpected.insert(vExpected.end(), vReports.begin(), vReports.end());
            m_driver.SetText(IDC_EDIT_TX, text);
            m_driver.Click(IDC_BTN_WRITETX); // returns once the write has ended
            EXPECT_EQ(m_bridges.OutputReports(nBridge, vExpected.size(), 5s), vExpected) << c.name;
        }
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// The bytes the device sends, as input reports of each size, show in the RX list 32 to a
// line, each line going on where the bytes before left it.
TEST_F(DialogOnBridgeTest, ReceivedBytesShowInTheRxList32ToALine) {
    const std::size_t nBridge = Plug();
    std::vector<std::uint8_t> vSent;
    RunDialog([&] {
        ASSERT_NO_FATAL_FAILURE(Start(nBridge));
        for (const InputCase& c : kInputCases) {
            // One count through all the cases, so that a byte lost or moved shows.
            const std::vector<std::uint8_t> vBytes =
                CountingBytes(c.nBytes, static_cast<std::uint8_t>(vSent.size()));
            m_bridges.ReceiveOnUart(nBridge, vBytes);
            vSent.insert(vSent.end(), vBytes.begin(), vBytes.end());
            const std::vector<std::u16string> shown = ExpectedRxLines(vSent);
            EXPECT_TRUE(m_driver.PumpUntil([&] { return m_driver.RxRows() == shown; }))
                << c.name << ": " << m_driver.RxRows().size() << " rows shown of " << shown.size();
        }
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

class DialogUnplugTest : public DialogOnBridgeTest,
                         public testing::WithParamInterface<UnplugMoment> {};

// The unplug ends the connection as Stop does, and the user is told that the bridge went,
// not that a write failed, whether the dialog was idle or writing.
TEST_P(DialogUnplugTest, TheConnectionEndsAndTheUserIsToldTheBridgeWent) {
    const std::size_t nBridge = Plug();
    RunDialog([&] {
        ASSERT_NO_FATAL_FAILURE(Start(nBridge));
        if (GetParam().bWriting) {
            // The unplug comes once the device has the write's first reports, far from its
            // last.
            constexpr std::size_t nReports = 2000;
            m_driver.SetText(IDC_EDIT_TX, TxText(CountingBytes(31 * nReports)));
            bool bWritingAtUnplug = false;
            // Looks again and again from the write's loop, which the dialog's writing needs
            // running.
            std::function<void()> unplugOnceUnderWay = [&] {
                const std::size_t nArrived = m_bridges.OutputReports(nBridge, 0, 0ms).size();
                if (nArrived < 20 && !m_driver.IsEnabled(IDC_BTN_WRITETX)) {
                    m_driver.After(10ms, unplugOnceUnderWay);
                    return;
                }
                bWritingAtUnplug = nArrived < nReports && !m_driver.IsEnabled(IDC_BTN_WRITETX);
                m_bridges.Unplug(nBridge);
            };
            m_driver.After(10ms, unplugOnceUnderWay);
            m_driver.Click(IDC_BTN_WRITETX); // returns once the write has ended
            EXPECT_TRUE(bWritingAtUnplug);
        } else {
            m_bridges.Unplug(nBridge);
        }
        ExpectTheUnplugEndedTheConnection(m_driver, kWineSeesTimeout);
    });
    EXPECT_EQ(m_driver.MessageTexts(), kUnplugTexts);
}

INSTANTIATE_TEST_SUITE_P(Moments, DialogUnplugTest, testing::ValuesIn(kUnplugMoments),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
