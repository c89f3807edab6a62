#pragma once

#include "res/ResourceTypes.h"

#include <windows.h>

class CDialog;

// The window of a CDialog, made by the dialog manager from its template. Its dialog
// procedure routes the system's messages through the dialog's message map: commands and
// notifications, WM_SYSCOMMAND, painting, timers, the control colours and the private
// messages; what the map does not take gets the dialog manager's default processing. The
// RX list's rows are drawn here, from WM_DRAWITEM.
class CDialogWindow {
public:
    CDialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate);

    // Runs the dialog modally over the owner window; the end code, or -1 when the window
    // could not be made.
    INT_PTR RunModal(HWND hOwner);

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog(HWND hDlg);
    // What the template leaves to the program: the RX list's rows and their height, the
    // TX box's limit, the About box's icon.
    void PrepareControls(HWND hDlg);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam);

    CDialog& m_owner;
    const DialogTemplate& m_template;
};
