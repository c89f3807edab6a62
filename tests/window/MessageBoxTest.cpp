/*
 * Opens a real message box and checks its caption, text and icon. AfxMessageBox blocks its caller,
 * so a thread timer runs inside the box's own message loop: AnswerBox looks through the thread's
 * windows, FindBox copies what the box shows into g_seen and posts IDOK, and the test reads g_seen
 * after the call returns.
 */
#include "platform/MessageBox.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// What the message box showed, read while it is open by a timer of this thread, which then
// answers it with OK.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    bool bExclamationIcon = false;
    bool bFound = false;
};
SeenBox g_seen;

BOOL CALLBACK FindIcon(HWND hChild, LPARAM) {
    if ((::GetWindowLongW(hChild, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        const auto hIcon = reinterpret_cast<HICON>(::SendMessageW(hChild, STM_GETICON, 0, 0));
        // LoadIconW returns the same shared handle for a system icon at each call, so comparing
        // handles is enough.
        g_seen.bExclamationIcon =
            hIcon != nullptr && hIcon == ::LoadIconW(nullptr, IDI_EXCLAMATION);
    }
    return TRUE;
}

BOOL CALLBACK FindBox(HWND hWnd, LPARAM) {
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    if (std::wstring(className) != L"#32770" || ::IsWindowVisible(hWnd) == FALSE) {
        return TRUE;
    }
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    g_seen.caption = text;
    // The message's static control, by the identifier both systems give it.
    ::GetDlgItemTextW(hWnd, 0xFFFF, text, 256);
    g_seen.text = text;
    ::EnumChildWindows(hWnd, &FindIcon, 0);
    g_seen.bFound = true;
    ::PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
    // FALSE ends the enumeration once the box is found; TRUE above goes on to the next window.
    return FALSE;
}

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR nIDEvent, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindBox, 0);
    if (g_seen.bFound) {
        ::KillTimer(nullptr, nIDEvent);
    }
}

TEST(MessageBoxTest, ExclamationIconAndTheProgramsNameAsCaption) {
    // Cleared first, since g_seen would otherwise keep an earlier run's result.
    g_seen = {};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &AnswerBox);
    const int result = AfxMessageBox(u"Failed to open file!", MB_OK, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(g_seen.bFound);
    EXPECT_EQ(g_seen.caption, L"window_tests");
    EXPECT_EQ(g_seen.text, L"Failed to open file!");
    EXPECT_TRUE(g_seen.bExclamationIcon);
}

TEST(MessageBoxTest, AppNameIsTheExecutablesWithoutExtension) {
    EXPECT_EQ(AfxGetAppName(), u"window_tests");
}

} // namespace
