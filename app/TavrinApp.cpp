#include "app/TavrinApp.h"

#include "app/TavrinDlg.h"

// No application name: message boxes carry the executable's file name. Restart-manager
// registration has no counterpart on Linux, so no restart flags are kept.
CTavrinApp::CTavrinApp() : CWinApp(nullptr) {}

BOOL CTavrinApp::InitInstance() {
    // Common-control registration belongs to the layer's start-up, AfxWinMain, on the
    // systems that have it.
    CWinApp::InitInstance();
    // The ActiveX control container, the shell manager and the registry key are left out:
    // the dialog hosts no ActiveX control, uses no shell control, and stores no setting.

    CTavrinDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // No message loop of the application's own: the program ends with the dialog.
    return FALSE;
}
