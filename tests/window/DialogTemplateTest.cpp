#include "TestDialog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

struct ControlCase {
    const char* name;
    int id;
    const wchar_t* className;
    DWORD style; // as the control reports it
    RECT units;  // left, top, width, height in dialog units
};

void PrintTo(const ControlCase& param, std::ostream* os) {
    *os << param.name;
}

// The template's styles as the controls report them. The list box draws its rows from the
// line store and keeps no data of its own: LBS_OWNERDRAWFIXED (0x10) and LBS_NODATA
// (0x2000) on the template's 0x50A11101. The dialog manager draws WS_BORDER (0x00800000) of
// the edit box and the list box as a sunken edge instead, and a drop-down list keeps
// WS_VSCROLL (0x00200000) for its list. The multi-line edit box scrolls down to take text
// past its last shown line: ES_AUTOVSCROLL (0x40).
const ControlCase kControls[] = {
    {"Close", IDCANCEL, L"Button", 0x50010000, {340, 245, 50, 14}},
    {"Start", IDC_BTN_START, L"Button", 0x50010000, {346, 21, 44, 13}},
    {"WriteTxDisabled", IDC_BTN_WRITETX, L"Button", 0x58010000, {82, 245, 50, 14}},
    {"Refresh", IDC_BTN_REFRESH, L"Button", 0x50010000, {102, 7, 16, 12}},
    {"TxBox", IDC_EDIT_TX, L"Edit", 0x500110C4, {30, 151, 360, 91}},
    {"RxList", IDC_LIST_RX, L"ListBox", 0x50213111, {31, 43, 359, 103}},
    {"Baud", IDC_COMBO_BAUD, L"ComboBox", 0x50010003, {49, 22, 48, 54}},
    {"Device", IDC_COMBO_DEVICE, L"ComboBox", 0x50010003, {49, 7, 48, 54}},
};

class DialogTemplateTest : public testing::TestWithParam<ControlCase> {};

TEST_P(DialogTemplateTest, ControlHasItsClassStyleAndPlace) {
    const ControlCase& control = GetParam();
    CTestDialog dlg([&](CTestDialog& self) {
        HWND hDlg = self.GetSafeHwnd();
        HWND hControl = self.GetDlgItemWidget(control.id);
        ASSERT_NE(hControl, nullptr);
        wchar_t className[64] = {};
        ::GetClassNameW(hControl, className, 64);
        EXPECT_STREQ(className, control.className);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(hControl, GWL_STYLE)), control.style)
            << std::hex << ::GetWindowLongW(hControl, GWL_STYLE);

        // The dialog manager converts the position and the size each on its own.
        RECT mapped = control.units;
        ::MapDialogRect(hDlg, &mapped);
        const RECT expected{mapped.left, mapped.top, mapped.left + mapped.right,
                            mapped.top + mapped.bottom};
        RECT actual{};
        ::GetWindowRect(hControl, &actual);
        ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        // A closed drop-down list is one item high; its template height is the list's.
        if (std::wstring(control.className) != L"ComboBox") {
            EXPECT_EQ(actual.bottom, expected.bottom);
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

INSTANTIATE_TEST_SUITE_P(MainDialog, DialogTemplateTest, testing::ValuesIn(kControls),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DialogWindowTest, CaptionClientSizeAndInitialItems) {
    CTestDialog dlg([](CTestDialog& self) {
        HWND hDlg = self.GetSafeHwnd();
        wchar_t caption[64] = {};
        ::GetWindowTextW(hDlg, caption, 64);
        EXPECT_STREQ(caption, L"Marovia Tavrin Demo");
        RECT expected{0, 0, 397, 266};
        ::MapDialogRect(hDlg, &expected);
        RECT client{};
        ::GetClientRect(hDlg, &client);
        EXPECT_EQ(client.right, expected.right);
        EXPECT_EQ(client.bottom, expected.bottom);
        // The combo boxes' initial items, none selected until data exchange says so.
        HWND hBaud = self.GetDlgItemWidget(IDC_COMBO_BAUD);
        ASSERT_EQ(::SendMessageW(hBaud, CB_GETCOUNT, 0, 0), 5);
        wchar_t item[16] = {};
        ::SendMessageW(hBaud, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(item));
        EXPECT_STREQ(item, L"115200");
        EXPECT_EQ(::SendMessageW(self.GetDlgItemWidget(IDC_COMBO_PARITY), CB_GETCOUNT, 0, 0), 3);
        // The focus on the first tab stop, Close.
        EXPECT_EQ(::GetFocus(), self.GetDlgItemWidget(IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A paste over the TX box's text, of many more lines than the box shows, is taken whole.
TEST(DialogWindowTest, TxBoxTakesAPasteOfMoreLinesThanItShows) {
    std::wstring pasted;
    for (int i = 0; i < 500; ++i) {
        pasted += L"01 02 03 04\r\n";
    }
    std::wstring taken;
    CTestDialog dlg([&](CTestDialog& self) {
        HWND hEdit = self.GetDlgItemWidget(IDC_EDIT_TX);
        ::SendMessageW(hEdit, EM_SETSEL, 0, -1);
        ::SendMessageW(hEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
        taken.resize(static_cast<std::size_t>(::GetWindowTextLengthW(hEdit)) + 1);
        taken.resize(static_cast<std::size_t>(
            ::GetWindowTextW(hEdit, taken.data(), static_cast<int>(taken.size()))));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(taken, pasted);
}

TEST(DialogWindowTest, EscapeEndsTheDialogWithCancel) {
    CTestDialog dlg([](CTestDialog& self) {
        ::PostMessageW(self.GetDlgItemWidget(IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
        // The wait dispatches the key as the dialog's own loop does, then the dialog ends.
        EXPECT_TRUE(CTestDialog::WaitFor([&] { return self.IsEnding(); }));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
