// Bytes from the bridge's UART in the RX list: "%02X " a byte, 32 bytes a line, the last
// line with bytes in it selected.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ExpectedRx.h"
#include "tests/support/RandomBytes.h"

namespace {

struct RxCase {
    const char* name;
    std::size_t nBytes;
    std::size_t nPiece;                // the far end sends this many at a time
    std::vector<std::u16string> first; // the first rows, written out
    std::size_t nRows;
    int nSelected;
};

// Names the case in test listings.
void PrintTo(const RxCase& rxCase, std::ostream* pOut) {
    *pOut << rxCase.name;
}

const RxCase kRxCases[] = {
    {"OneByte", 1, 1, {u"AF "}, 1, 0},
    {"ThirtyTwoBytesFillALineAndOpenTheNext",
     32,
     32,
     {u"AF C4 19 F6 43 D3 97 67 5C B9 8E 17 48 59 6E 2A DA 88 A7 E6 44 B0 7F 87 AC 00 4B 37 FA "
      u"06 13 BC ",
      u""},
     2,
     0},
    {"ThirtyThreeBytesGoOnToTheSecondLine",
     33,
     33,
     {u"AF C4 19 F6 43 D3 97 67 5C B9 8E 17 48 59 6E 2A DA 88 A7 E6 44 B0 7F 87 AC 00 4B 37 FA "
      u"06 13 BC ",
      u"2C "},
     2,
     1},
    {"PiecesOfOddSizesAcrossReports", 1000, 37, {}, 32, 31},
    {"ALongStream", 5000, 400, {}, 157, 156},
};

class RxCaseTest : public CDialogCase, public testing::WithParamInterface<RxCase> {};

TEST_P(RxCaseTest, BytesShowAsHexLinesAndTheLastLineIsSelected) {
    const RxCase& c = GetParam();
    CChildProcess& bridge = AttachBridge();
    const std::vector<std::uint8_t> bytes = RandomBytes(c.nBytes, 7);
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(Receive(farEnd, bytes, c.nPiece));
        const std::vector<std::u16string> rows = m_driver.RxRows();
        EXPECT_EQ(rows, ExpectedRxLines(bytes));
        ASSERT_EQ(rows.size(), c.nRows);
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), rows.begin()));
        EXPECT_EQ(m_driver.RxSelection(), c.nSelected);

        m_driver.Click(IDC_BTN_START);
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        EXPECT_EQ(m_driver.RxRows(), rows) << "stopping keeps the list";
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Streams, RxCaseTest, testing::ValuesIn(kRxCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
