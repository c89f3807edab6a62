#include "platform/Dialog.h"

#include "platform/DialogResources.h"
#include "platform/win32/DialogWindow.h"

#include "res/WinDefs.h"

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nIDTemplate);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    HWND hOwner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (hOwner == nullptr) {
        // Without a parent the dialog belongs to the active window of this thread, if any.
        hOwner = ::GetActiveWindow();
    }
    CDialogWindow window(*this, *dialogTemplate);
    m_pWindow = &window;
    m_bEnding = false;
    const INT_PTR result = window.RunModal(hOwner);
    DetachControls();
    m_pSystemMenu.reset();
    m_pWidget = nullptr;
    m_pWindow = nullptr;
    return result;
}

void CDialog::EndDialog(int nResult) {
    if (m_pWidget != nullptr) {
        m_bEnding = true;
        ::EndDialog(m_pWidget, nResult);
    }
}

NativeWindow CDialog::GetDlgItemWidget(int nID) const {
    return m_pWidget != nullptr ? ::GetDlgItem(m_pWidget, nID) : nullptr;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        // Closing a dialog is its Cancel.
        return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    if (message == WM_ICONERASEBKGND) {
        // The layer passes the device context it paints with.
        auto* dc = reinterpret_cast<CDC*>(wParam);
        return dc != nullptr && m_pWidget != nullptr
                   ? ::DefWindowProcW(m_pWidget, message, reinterpret_cast<WPARAM>(dc->Painter()),
                                      lParam)
                   : 1;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hCombo = pDX->m_pDlgWnd->GetDlgItemWidget(nIDC);
    if (hCombo == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate != FALSE) {
        index = static_cast<int>(::SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    } else {
        // CB_SETCURSEL sends no CBN_SELCHANGE; -1 clears the selection.
        const int count = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
        ::SendMessageW(hCombo, CB_SETCURSEL, index >= 0 && index < count ? index : -1, 0);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value) {
    CWnd edit;
    edit.Attach(pDX->m_pDlgWnd->GetDlgItemWidget(nIDC));
    if (pDX->m_bSaveAndValidate != FALSE) {
        edit.GetWindowText(value);
    } else {
        edit.SetWindowText(value);
    }
    edit.Detach();
}

// An edit control hands its whole text over in one copy, megabytes in milliseconds:
// nothing to read in pieces, and fnBetween is not needed.
bool TakeEditTextInPieces(CDialog& dlg, int nIDC, std::u16string& value,
                          const std::function<bool()>&) {
    CWnd edit;
    edit.Attach(dlg.GetDlgItemWidget(nIDC));
    if (edit.GetWidget() != nullptr) {
        edit.GetWindowText(value);
    }
    edit.Detach();
    return true;
}
