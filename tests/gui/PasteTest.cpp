// A terminal program at the far end of a bridge's pseudo-terminal writes a pasted block all
// at once. The bridge sends it on as a real one does, an input report a millisecond, and
// holds the rest back in the terminal; the reader keeps up, and nothing is lost.

#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/support/PtyEnd.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <random>

namespace {

struct PasteCase {
    const char* name;
    std::vector<std::size_t> blocks; // written one after the other, each at once
};

// Names the case in failure messages.
void PrintTo(const PasteCase& pasteCase, std::ostream* pOut) {
    *pOut << pasteCase.name;
}

// 7,777 bytes are 251 input reports, four times what a handle's queue holds.
const PasteCase kPasteCases[] = {
    {"OneBlock", {7777}},
    {"BlocksBackToBack", {4096, 7777, 3001}},
};

class PasteTest : public CPtyBridgeTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, EveryByteShowsInTheRxListInOrder) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        CPtyEnd far(m_linkPaths[0]);
        ASSERT_TRUE(far.Valid());
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        ASSERT_FALSE(bridge.WaitForLine("config").empty());

        std::mt19937 random(5);
        std::vector<std::uint8_t> bytes;
        for (const std::size_t size : GetParam().blocks) {
            std::vector<std::uint8_t> block(size);
            for (auto& byte : block) {
                byte = static_cast<std::uint8_t>(random());
            }
            far.Write(block);
            bytes.insert(bytes.end(), block.begin(), block.end());
        }
        const std::vector<std::u16string> expected = ExpectedRxLines(bytes);
        EXPECT_TRUE(PumpUntil([&] { return RxLines(dlg) == expected; }))
            << RxList(dlg).GetCount() << " lines of " << expected.size();
        EXPECT_EQ(RxLines(dlg), expected);
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteTest, testing::ValuesIn(kPasteCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
