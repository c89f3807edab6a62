#include "platform/Dialog.h"

#include "platform/DialogResources.h"
#include "platform/win32/DialogWindow.h"

#include "res/WinDefs.h"

#include <algorithm>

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

namespace {

// Whether the control's text is value already. Reading a text of megabytes takes a few
// milliseconds; putting it in again takes the edit seconds.
bool HoldsText(const CWnd& control, const std::u16string& value) {
    if (static_cast<std::size_t>(std::max(0, ::GetWindowTextLengthW(control.GetWidget()))) !=
        value.size()) {
        return false;
    }
    std::u16string text;
    control.GetWindowText(text);
    return text == value;
}

} // namespace

// A text that the control holds already is not put back: that would also lose the caret,
// the selection and the scrolling, as after a cancelled Open File, which puts back the
// text it took in.
void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value) {
    CWnd edit;
    edit.Attach(pDX->m_pDlgWnd->GetDlgItemWidget(nIDC));
    if (pDX->m_bSaveAndValidate != FALSE) {
        edit.GetWindowText(value);
    } else if (!HoldsText(edit, value)) {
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
