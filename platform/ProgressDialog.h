#pragma once

#include "platform/WinTypes.h"

#include <memory>
#include <string_view>

class CWnd;

// A window that shows how far a piece of work has come, with a Cancel button. It appears
// only once the work has taken longer than half a second, so that short work shows
// nothing; it goes when the object does.
class CProgressDialog {
public:
    CProgressDialog(std::u16string_view text, CWnd* pParentWnd);
    ~CProgressDialog();
    CProgressDialog(const CProgressDialog&) = delete;
    CProgressDialog& operator=(const CProgressDialog&) = delete;

    // How far the work has come, 0 to 100.
    void SetPos(int nPercent);
    bool IsCancelled() const;

private:
    struct Window;
    std::unique_ptr<Window> m_pWindow;
};
