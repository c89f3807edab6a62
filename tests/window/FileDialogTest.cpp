#include "platform/FileDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The common file dialog's controls: the file name (Windows: a combo box, cmb13; Wine: an
// edit box, edt1) and the type list (cmb1).
constexpr int kNameCombo = 0x047C;
constexpr int kNameEdit = 0x0480;
constexpr int kTypeList = 0x0470;

struct Answer {
    std::wstring name;    // typed into the dialog
    int typeIndex = 0;    // chosen in the type list, from 0
    std::wstring caption; // seen
    bool bAnswered = false;
};
Answer g_answer;

BOOL CALLBACK AnswerDialog(HWND hWnd, LPARAM) {
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    if (std::wstring(className) != L"#32770" || ::IsWindowVisible(hWnd) == FALSE) {
        return TRUE;
    }
    wchar_t caption[64] = {};
    ::GetWindowTextW(hWnd, caption, 64);
    g_answer.caption = caption;
    HWND hTypes = ::GetDlgItem(hWnd, kTypeList);
    ::SendMessageW(hTypes, CB_SETCURSEL, g_answer.typeIndex, 0);
    // As a choice in the list is told: the selection changes, then it is confirmed.
    for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK}) {
        ::SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(kTypeList, code),
                       reinterpret_cast<LPARAM>(hTypes));
    }
    const int nameId = ::GetDlgItem(hWnd, kNameEdit) != nullptr ? kNameEdit : kNameCombo;
    ::SetDlgItemTextW(hWnd, nameId, g_answer.name.c_str());
    ::PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
    g_answer.bAnswered = true;
    return FALSE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR nIDEvent, DWORD) {
    if (!g_answer.bAnswered) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &AnswerDialog, 0);
    }
    if (g_answer.bAnswered) {
        ::KillTimer(nullptr, nIDEvent);
    }
}

struct SaveCase {
    const char* name;
    std::wstring typed;
    int typeIndex;
    std::u16string expectedEnd; // of the path
    int expectedFilterIndex;
};

void PrintTo(const SaveCase& param, std::ostream* os) {
    *os << param.name;
}

class SaveDialogTest : public testing::TestWithParam<SaveCase> {};

// The save dialog of the RX list: the default extension goes onto a name without one, and
// the filter the user chose comes back counted from 1.
TEST_P(SaveDialogTest, PathAndFilterAsChosen) {
    const SaveCase& saveCase = GetParam();
    g_answer = {saveCase.typed, saveCase.typeIndex, {}, false};
    CFileDialog dialog(FALSE, u"txt", nullptr, 0, u"Hex Text (*.txt)|*.txt|Binary (*.bin)|*.bin||",
                       nullptr);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &LookForDialog);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(g_answer.bAnswered);
    const std::u16string path = dialog.GetPathName();
    ASSERT_GE(path.size(), saveCase.expectedEnd.size());
    EXPECT_EQ(path.substr(path.size() - saveCase.expectedEnd.size()), saveCase.expectedEnd);
    EXPECT_EQ(path.substr(0, 3), u"C:\\");
    EXPECT_EQ(dialog.GetFilterIndex(), saveCase.expectedFilterIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveDialogTest,
    testing::Values(SaveCase{"DefaultExtensionAdded", L"C:\\capture", 0, u"\\capture.txt", 1},
                    SaveCase{"OwnExtensionKept", L"C:\\capture.log", 0, u"\\capture.log", 1},
                    SaveCase{"BinaryChosen", L"C:\\capture.bin", 1, u"\\capture.bin", 2},
                    SaveCase{"ChosenFiltersExtensionAdded", L"C:\\capture", 1, u"\\capture.bin",
                             2}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
