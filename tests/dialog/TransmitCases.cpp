// Write TX: the TX text's tokens reach the far end of the bridge's UART in order and
// complete, and a text with a token that is not hexadecimal is refused whole.
#include "tests/dialog/DialogCase.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TypedTxText.h"

namespace {

class TransmitCase : public CDialogCase {
protected:
    // Starts a connection on a bridge whose far end steps get.
    void RunConnected(const std::function<void(CUartEnd&)>& steps) {
        CChildProcess& bridge = AttachBridge();
        m_driver.RunModal([&] {
            CUartEnd farEnd(FarEnd(0));
            ASSERT_TRUE(farEnd.Valid());
            ASSERT_NO_FATAL_FAILURE(Start(bridge));
            steps(farEnd);
        });
    }
};

class TransmitCountCase : public TransmitCase, public testing::WithParamInterface<std::size_t> {};

TEST_P(TransmitCountCase, BytesArriveAtTheFarEndInOrderAndComplete) {
    RunConnected([&](CUartEnd& farEnd) {
        const std::vector<std::uint8_t> bytes = RandomBytes(GetParam(), 11);
        m_driver.SetText(IDC_EDIT_TX, TypedTxText(bytes));
        m_driver.Click(IDC_BTN_WRITETX);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return farEnd.Received().size() >= bytes.size(); }));
        m_driver.Pump(std::chrono::milliseconds(50)); // nothing more arrives
        EXPECT_EQ(farEnd.Received(), bytes);
        EXPECT_EQ(m_driver.Text(IDC_BTN_WRITETX), u"Write TX");
        EXPECT_TRUE(m_driver.IsEnabled(IDC_BTN_WRITETX));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// A partial report, one full report, one more byte, two full reports, and long texts.
INSTANTIATE_TEST_SUITE_P(Counts, TransmitCountCase, testing::Values(1, 31, 32, 62, 5000, 20000));

TEST_F(TransmitCase, WhitespaceAloneSendsNothingAndSaysNothing) {
    RunConnected([&](CUartEnd& farEnd) {
        m_driver.SetText(IDC_EDIT_TX, u" \t\r\n  \r\n");
        m_driver.Click(IDC_BTN_WRITETX);
        m_driver.Pump(std::chrono::milliseconds(100));
        EXPECT_TRUE(farEnd.Received().empty());
        EXPECT_TRUE(m_driver.IsEnabled(IDC_BTN_WRITETX));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

struct BadTokenCase {
    const char* name;
    const char16_t* text;
    const char16_t* message;
};

// Names the case in test listings.
void PrintTo(const BadTokenCase& badToken, std::ostream* pOut) {
    *pOut << badToken.name;
}

class BadTokenCaseTest : public TransmitCase, public testing::WithParamInterface<BadTokenCase> {};

TEST_P(BadTokenCaseTest, TheWholeTextIsRefusedAndTheTokenNamed) {
    const BadTokenCase& c = GetParam();
    RunConnected([&](CUartEnd& farEnd) {
        m_driver.SetText(IDC_EDIT_TX, c.text);
        m_driver.Click(IDC_BTN_WRITETX);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return !m_driver.MessageBoxes().empty(); }));
        m_driver.Pump(std::chrono::milliseconds(100));
        EXPECT_TRUE(farEnd.Received().empty()) << "nothing before the token was sent either";
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop") << "the connection goes on";
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), c.text) << "the text stays to be mended";
    });
    EXPECT_EQ(m_driver.MessageTexts(), std::vector<std::u16string>{c.message});
}

const BadTokenCase kBadTokenCases[] = {
    {"PrefixWithoutDigits", u"01 02 03 0x 04",
     uR"(Invalid hex token "0x" (token 4): nothing was sent.)"},
    {"NotHexadecimal", u"zz 01", uR"(Invalid hex token "zz" (token 1): nothing was sent.)"},
    {"OnALaterLine", u"01 02\r\n03\tq 05\r\n",
     uR"(Invalid hex token "q" (token 4): nothing was sent.)"},
};

INSTANTIATE_TEST_SUITE_P(Tokens, BadTokenCaseTest, testing::ValuesIn(kBadTokenCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
