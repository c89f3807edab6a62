#pragma once

#include "platform/Dialog.h"

// The About box: the icon, the program's name and version, and OK.
class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
};
