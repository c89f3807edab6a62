/*
 * A repeating timer tick looks for a shown dialog that has the type list, fills it in and posts
 * the button. After OK the same tick becomes a watchdog: the subclass procedure ends the watch at
 * WM_DESTROY and runs the follow-up action, while a dialog still open after five seconds is
 * reported as a test failure and cancelled. Ticks and window messages run on the one UI thread, so
 * the shared watching flag needs no lock.
 */
#include "tests/dialog/win32/FileDialogAnswerer.h"

#include "tests/dialog/win32/ThreadWindows.h"

#include "platform/win32/WideText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The common file dialog's controls: the file name (Windows: a combo box, cmb13; Wine: an
// edit box, edt1) and the type list (cmb1).
constexpr int kNameCombo = 0x047C;
constexpr int kNameEdit = 0x0480;
constexpr int kTypeList = 0x0470;

// A dialog that has not taken the name by then has refused it.
constexpr std::chrono::seconds kTakeTime{5};

// The path as a user types it on Windows.
std::u16string TypedPath(const std::string& strPath) {
    // UTF-8 never needs more UTF-16 units than it has bytes, so the byte count is room enough. For
    // "a/é", 4 bytes give a buffer of 5 units, of which 3 are kept. An empty path converts to
    // length 0 and stays empty, which Answer takes as Cancel.
    std::u16string path(strPath.size() + 1, u'\0');
    const int nLength = ::MultiByteToWideChar(
        CP_UTF8, 0, strPath.data(), static_cast<int>(strPath.size()),
        reinterpret_cast<wchar_t*>(path.data()), static_cast<int>(path.size()));
    path.resize(static_cast<std::size_t>(std::max(nLength, 0)));
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

// Posted rather than sent, so the tick that presses the button returns before the dialog acts on
// it.
void PressButton(HWND hDialog, int nId) {
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nId)));
}

} // namespace

CFileDialogAnswerer::CFileDialogAnswerer(CThreadTimers& timers, std::function<HWND()> fnMainDialog,
                                         std::string strPath, int nFilter,
                                         std::function<void()> fnAfterPicking)
    : m_timers(timers), m_fnMainDialog(std::move(fnMainDialog)), m_strPath(TypedPath(strPath)),
      m_nFilter(nFilter), m_fnAfterPicking(std::move(fnAfterPicking)) {
    m_nTimer = m_timers.Repeat(std::chrono::milliseconds(20), [this] { return Tick(); });
}

CFileDialogAnswerer::~CFileDialogAnswerer() {
    m_timers.Stop(m_nTimer);
    // The subclass holds a bare pointer to this object, so it must come off a dialog that outlives
    // it.
    if (m_bWatching && ::IsWindow(m_hDialog) != FALSE) {
        ::RemoveWindowSubclass(m_hDialog, &OnDialogMessage, 0);
    }
}

bool CFileDialogAnswerer::Tick() {
    if (m_bWatching) {
        if (::IsWindow(m_hDialog) == FALSE || ::IsWindowVisible(m_hDialog) == FALSE) {
            return false;
        }
        if (std::chrono::steady_clock::now() - m_answeredAt < kTakeTime) {
            return true;
        }
        // The subclass is removed before Cancel is posted, so that the closing dialog does not run
        // the after-picking action as if the name had been taken.
        ADD_FAILURE() << "the file dialog did not take the name it was given";
        ::RemoveWindowSubclass(m_hDialog, &OnDialogMessage, 0);
        m_bWatching = false;
        PressButton(m_hDialog, IDCANCEL);
        return false;
    }
    for (HWND hDialog : ShownThreadWindows(L"#32770")) {
        if (hDialog != m_fnMainDialog() && ::GetDlgItem(hDialog, kTypeList) != nullptr) {
            Answer(hDialog);
            // False after Cancel, which ends the timer; true after OK, which keeps it running for
            // the time limit.
            return m_bWatching;
        }
    }
    return true;
}

void CFileDialogAnswerer::Answer(HWND hDialog) {
    m_hDialog = hDialog;
    if (m_strPath.empty()) {
        PressButton(hDialog, IDCANCEL);
        return;
    }
    if (m_nFilter >= 0) {
        // As a choice in the list is told: the selection changes, then it is confirmed.
        HWND hTypes = ::GetDlgItem(hDialog, kTypeList);
        ::SendMessageW(hTypes, CB_SETCURSEL, static_cast<WPARAM>(m_nFilter), 0);
        for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK}) {
            ::SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(kTypeList, code),
                           reinterpret_cast<LPARAM>(hTypes));
        }
    }
    const int nNameId = ::GetDlgItem(hDialog, kNameEdit) != nullptr ? kNameEdit : kNameCombo;
    ::SetDlgItemTextW(hDialog, nNameId, Wide(m_strPath));
    // The dialog is destroyed once it has taken the name, before its caller goes on.
    m_bWatching = ::SetWindowSubclass(hDialog, &OnDialogMessage, 0,
                                      reinterpret_cast<DWORD_PTR>(this)) != FALSE;
    m_answeredAt = std::chrono::steady_clock::now();
    PressButton(hDialog, IDOK);
}

LRESULT CALLBACK CFileDialogAnswerer::OnDialogMessage(HWND hWnd, UINT message, WPARAM wParam,
                                                      LPARAM lParam, UINT_PTR, DWORD_PTR pThis) {
    if (message == WM_DESTROY) {
        auto* answerer = reinterpret_cast<CFileDialogAnswerer*>(pThis);
        ::RemoveWindowSubclass(hWnd, &OnDialogMessage, 0);
        // Cleared before the action runs, since this object's destructor and ticks read it to tell
        // whether the subclass is still in place.
        answerer->m_bWatching = false;
        if (answerer->m_fnAfterPicking) {
            answerer->m_fnAfterPicking();
        }
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}
