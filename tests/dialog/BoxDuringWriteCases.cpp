// A box that the user opens during a Write TX runs a loop of its own over the dialog's: the
// About box, the RX list's context menu and Open File's file dialog. The write goes on at
// the wire's pace all the while, since a protocol with a timeout between bytes breaks when
// the bytes stop, and the whole text still arrives in order.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ByteStream.h"
#include "tests/support/TypedTxText.h"

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// 115200 baud, ten bits a byte on the wire.
constexpr int kBaudIndex = 4;
constexpr double kWireBytesPerSecond = 11'520.0;
// The text takes about 2.7 s on the wire: the box opens once the write is under way and
// closes well before its end.
constexpr std::size_t kTextBytes = 31 * 1'000;
constexpr std::chrono::milliseconds kBeforeBox{300};
constexpr std::chrono::milliseconds kHold{1'000};
// The far end must see at least this share of the wire's pace while the box is open; a
// write that waits for the box to close gets only what the bridge held already.
constexpr double kLeastShareOfPace = 0.5;
// Past this the text has not arrived: the case says what the far end had and unplugs the
// bridge, so that a write that would have waited for ever still ends.
constexpr std::chrono::seconds kGiveUp{20};

struct BoxCase {
    const char* name;
    CDialogDriver::Box box;
};

// Names the case in test listings.
void PrintTo(const BoxCase& boxCase, std::ostream* pOut) {
    *pOut << boxCase.name;
}

class BoxDuringWriteCase : public CDialogCase, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxDuringWriteCase, TheBytesGoOnReachingTheFarEndWhileTheBoxIsOpen) {
    CChildProcess& bridge = AttachBridge({"--pace"});
    const std::vector<std::uint8_t> bytes = StreamBytes(0, kTextBytes);
    bool bShown = false;
    bool bWritingAtOpen = false;
    bool bWritingAtClose = false;
    std::size_t nAtOpen = 0;
    std::size_t nAtClose = 0;
    Clock::time_point openedAt{};
    Clock::time_point closingAt{};
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        m_driver.ChooseComboItem(IDC_COMBO_BAUD, kBaudIndex);
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        m_driver.SetText(IDC_EDIT_TX, TypedTxText(bytes));
        m_driver.After(kBeforeBox, [&] {
            bShown = m_driver.HoldBox(
                GetParam().box, kHold,
                [&] {
                    openedAt = Clock::now();
                    nAtOpen = farEnd.Received().size();
                    bWritingAtOpen = !m_driver.IsEnabled(IDC_BTN_WRITETX);
                },
                [&] {
                    closingAt = Clock::now();
                    nAtClose = farEnd.Received().size();
                    bWritingAtClose = !m_driver.IsEnabled(IDC_BTN_WRITETX);
                });
        });
        std::size_t nAtGiveUp = 0;
        bool bGaveUp = false;
        m_driver.After(kGiveUp, [&] {
            nAtGiveUp = farEnd.Received().size();
            bGaveUp = true;
            m_bridges.Detach(0);
        });
        m_driver.Click(IDC_BTN_WRITETX); // returns once the write has ended
        ASSERT_FALSE(bGaveUp) << "the write stood still with " << nAtGiveUp << " of "
                              << bytes.size() << " bytes at the far end; " << bridge.Summary();
        EXPECT_TRUE(m_driver.PumpUntil([&] { return farEnd.Received().size() >= bytes.size(); }));
        m_driver.Pump(std::chrono::milliseconds(50)); // nothing more arrives
        EXPECT_EQ(farEnd.Received(), bytes) << "the whole text, in order";
        EXPECT_EQ(m_driver.Text(IDC_BTN_WRITETX), u"Write TX");
        EXPECT_TRUE(m_driver.IsEnabled(IDC_BTN_WRITETX));
    });
    ASSERT_TRUE(bShown) << "the box did not show";
    EXPECT_TRUE(bWritingAtOpen) << "the Write TX was under way as the box opened";
    EXPECT_TRUE(bWritingAtClose) << "the Write TX was under way as the box closed";
    const double dSeconds = std::chrono::duration<double>(closingAt - openedAt).count();
    const std::size_t nMeanwhile = nAtClose - nAtOpen;
    const double dPace = kWireBytesPerSecond * dSeconds;
    EXPECT_GE(static_cast<double>(nMeanwhile), kLeastShareOfPace * dPace)
        << "the write waited for the box";
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
    std::printf("%s open for %.2f s during a Write TX at 115200 baud: %zu bytes reached the far "
                "end meanwhile, the wire's pace %.0f\n",
                GetParam().name, dSeconds, nMeanwhile, dPace);
}

const BoxCase kBoxCases[] = {
    {"AboutBox", CDialogDriver::Box::About},
    {"RxListMenu", CDialogDriver::Box::RxMenu},
    {"OpenFileDialog", CDialogDriver::Box::OpenFile},
};

INSTANTIATE_TEST_SUITE_P(Boxes, BoxDuringWriteCase, testing::ValuesIn(kBoxCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
