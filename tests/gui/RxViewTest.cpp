/*
 * Feeds input reports straight to the dialog as WM_RXDATA messages, with no bridge attached, and
 * checks the rows and the selection of the RX list. Payload bytes are appended to the last row as
 * hex tokens, 32 to a row, and a report holds at most 31, so the tests work around the place where
 * a row fills up. The same rows are also read after Clear RX and through Qt's accessibility
 * interface.
 */
#include "app/TavrinDlg.h"
#include "platform/DataReport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/RxListText.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/HexTokens.h"
#include "tests/support/ReportOf.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Consecutive byte values as the list shows them, each with a space after it: Tokens(2, 0xAB) is
// "AB AC ".
std::u16string Tokens(std::size_t count, std::uint8_t first = 0) {
    return HexTokensOf(ByteSequence(count, first));
}

// All 31 payload bytes first, first + 1, ..., whatever the length says: the bytes past it
// must not show.
DataReport Report(std::uint8_t length, std::uint8_t first = 0) {
    DataReport report = ReportOf(ByteSequence(kMaxPayload, first));
    // Byte 1 of a report is its payload length; written afterwards, it can also claim more than
    // the 31 bytes there are.
    report[1] = length;
    return report;
}

struct RxCase {
    const char* name;
    std::vector<std::u16string> before; // the list before the report
    DataReport report;
    std::vector<std::u16string> after;
    int selected; // -1: the selection is left as it was, which here is none
};

// With 31 bytes in the row, a full report from 31 on puts its first byte there as the 32nd and the
// other 30 in a new row, which is selected. A single byte fills the row and opens an empty one,
// but the selection stays on the row with bytes.
const RxCase kRxCases[] = {
    {"EmptyPayloadOnEmptyLineChangesNothing", {u""}, Report(0), {u""}, -1},
    {"EmptyPayloadReselectsTheLastLine", {u"AB "}, Report(0), {u"AB "}, 0},
    {"FullReportOnEmptyLine", {u""}, Report(31), {Tokens(31)}, 0},
    {"OneByteCompletesALineAndOpensAnEmptyOne", {Tokens(31)}, Report(1, 31), {Tokens(32), u""}, 0},
    {"FullReportCompletesALineAndStartsTheNext",
     {Tokens(31)},
     Report(31, 31),
     {Tokens(32), Tokens(30, 32)},
     1},
    {"EarlierLinesStayAsTheyAre",
     {Tokens(32), u"01 "},
     Report(2, 0xAB),
     {Tokens(32), u"01 AB AC "},
     1},
    {"LengthAbove31IsCutTo31", {u""}, Report(200), {Tokens(31)}, 0},
};

class RxViewTest : public testing::TestWithParam<RxCase> {};

TEST_P(RxViewTest, AppliesOneReportToTheList) {
    const RxCase& c = GetParam();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        // Removes the rows the dialog starts with, so that the list holds exactly the case's.
        RxList(dlg).ResetContent();
        for (const std::u16string& line : c.before) {
            RxList(dlg).AddString(line);
        }
        // The list is read right after this without pumping messages, so the report must be shown
        // by the time SendMessage returns.
        dlg.SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(c.report.data()), 0);
        std::vector<std::u16string> after(static_cast<std::size_t>(RxList(dlg).GetCount()));
        for (std::size_t i = 0; i < after.size(); ++i) {
            RxList(dlg).GetText(static_cast<int>(i), after[i]);
        }
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(RxList(dlg).GetCurSel(), c.selected);
    });
}

INSTANTIATE_TEST_SUITE_P(Reports, RxViewTest, testing::ValuesIn(kRxCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RxViewClearTest, ClearRxLeavesOneEmptyLine) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const DataReport report = Report(31);
        for (int i = 0; i < 10; ++i) {
            dlg.SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
        }
        // Ten reports bring 310 bytes, nine full rows and one of 22, so there is plenty to clear.
        ASSERT_GT(RxList(dlg).GetCount(), 5);
        dlg.OnBnClickedClearRx();
        // One row has to remain, because a report is added to the end of the last row.
        ASSERT_EQ(RxList(dlg).GetCount(), 1);
        dlg.SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
        std::u16string line;
        RxList(dlg).GetText(0, line);
        EXPECT_EQ(line, Tokens(31)) << "the next report starts on the new empty line";
    });
}

} // namespace

namespace {

TEST(RxViewAccessibilityTest, ScreenReadersSeeTheRowsAndTheSelection) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const DataReport report = Report(31);
        dlg.SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
        dlg.SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(dlg.GetDlgItemWidget(IDC_LIST_RX));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::List);
        ASSERT_EQ(list->childCount(), 2);
        // The second report starts again at 00, and that byte completes the first row; its other
        // 30, from 01 on, make the second.
        EXPECT_EQ(list->child(0)->text(QAccessible::Name),
                  QString::fromStdU16String(Tokens(31) + Tokens(1)));
        EXPECT_EQ(list->child(1)->text(QAccessible::Name),
                  QString::fromStdU16String(Tokens(30, 1)));
        EXPECT_FALSE(list->child(0)->state().selected);
        EXPECT_TRUE(list->child(1)->state().selected);
        // Looking up a child must lead back to the index it was fetched with.
        EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
    });
}

} // namespace
