#pragma once

#include "platform/WinApp.h"

// The application: runs the main dialog modally and ends when it closes.
class CTavrinApp : public CWinApp {
public:
    CTavrinApp();
    BOOL InitInstance() override;
};
