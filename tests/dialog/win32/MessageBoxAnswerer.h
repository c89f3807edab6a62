#pragma once

#include "tests/dialog/win32/ThreadTimers.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Answers every message box of the UI thread as a user who reads it: OK, or Yes where it
// asks a question; keeps the caption and the text of each. A timer of the thread looks for
// the boxes, from inside their own modal loops.
class CMessageBoxAnswerer {
public:
    struct Box {
        std::u16string strCaption;
        std::u16string strText;
    };

    // fnIsProgramsDialog: whether a window is one of the program's own dialogs (the main
    // dialog, the About box), which are never taken for a box.
    CMessageBoxAnswerer(CThreadTimers& timers, std::function<bool(HWND)> fnIsProgramsDialog);
    ~CMessageBoxAnswerer();
    CMessageBoxAnswerer(const CMessageBoxAnswerer&) = delete;
    CMessageBoxAnswerer& operator=(const CMessageBoxAnswerer&) = delete;

    const std::vector<Box>& Boxes() const { return m_boxes; }

private:
    bool Tick();

    CThreadTimers& m_timers;
    std::function<bool(HWND)> m_fnIsProgramsDialog;
    UINT_PTR m_nTimer = 0;
    std::vector<Box> m_boxes;
    // The box last answered, until it has gone.
    HWND m_hAnswered = nullptr;
};
