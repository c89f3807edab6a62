#pragma once

#include "platform/MessageMap.h"

#include <string>

class CWnd;

// The application object. The one instance is built before start-up; AfxWinMain runs its
// InitInstance and ends the program when InitInstance returns FALSE.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char16_t* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The icon resource at the large-icon size.
    HICON LoadIcon(int nIDResource) const;

    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// The program's entry: the window system's start-up, then the application's InitInstance.
// Returns the process's exit code.
int AfxWinMain(int argc, char** argv);
