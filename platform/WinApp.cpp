#include "platform/WinApp.h"

#include "platform/Icon.h"

// The application object, the same on every system; each window part starts the program
// in its AfxWinMain.

namespace {
CWinApp* g_pApp = nullptr;
} // namespace

CWinApp::CWinApp(const char16_t*) {
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this) {
        g_pApp = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

HICON CWinApp::LoadIcon(int nIDResource) const {
    // The layer's icon loader; on Windows LoadIcon names this member too.
    return ::LoadIconW(nIDResource);
}

CWinApp* AfxGetApp() {
    return g_pApp;
}
