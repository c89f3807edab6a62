#pragma once

#include "tests/dialog/win32/ThreadTimers.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

// Answers the next common file dialog of the UI thread as a user would: chooses the type of
// file, types the name and presses OK, or presses Cancel for an empty path. A timer of the
// thread finds the dialog from inside its modal loop.
class CFileDialogAnswerer {
public:
    // fnMainDialog: the program's dialog, never taken for a file dialog. nFilter: the type's
    // place in the dialog's list, -1 for the one it shows first. fnAfterPicking runs once
    // the dialog has taken the name and closes, before its caller has the name.
    CFileDialogAnswerer(CThreadTimers& timers, std::function<HWND()> fnMainDialog,
                        std::string strPath, int nFilter, std::function<void()> fnAfterPicking);
    ~CFileDialogAnswerer();
    CFileDialogAnswerer(const CFileDialogAnswerer&) = delete;
    CFileDialogAnswerer& operator=(const CFileDialogAnswerer&) = delete;

    // Whether the dialog has been shown and answered.
    bool Answered() const { return m_hDialog != nullptr; }

private:
    bool Tick();
    void Answer(HWND hDialog);
    static LRESULT CALLBACK OnDialogMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR nId, DWORD_PTR pThis);

    CThreadTimers& m_timers;
    std::function<HWND()> m_fnMainDialog;
    std::u16string m_strPath;
    int m_nFilter;
    std::function<void()> m_fnAfterPicking;
    UINT_PTR m_nTimer = 0;
    HWND m_hDialog = nullptr;
    bool m_bWatching = false; // the dialog is watched for its end after OK
    std::chrono::steady_clock::time_point m_answeredAt;
};
