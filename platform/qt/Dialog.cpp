#include "platform/Dialog.h"

#include "platform/DialogResources.h"
#include "platform/EditText.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/EditTextMemo.h"
#include "platform/qt/QtText.h"

#include "res/ResourceTypes.h"
#include "res/WinDefs.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nIDTemplate);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    QWidget* parent = m_pParentWnd != nullptr ? m_pParentWnd->GetWidget() : nullptr;
    if (parent == nullptr) {
        // Without a parent the dialog belongs to the active modal window, if any.
        parent = QApplication::activeModalWidget();
    }
    CDialogWindow window(*this, *dialogTemplate, parent);
    m_pWindow = &window;
    m_pWidget = &window;
    m_bEnding = false;
    if ((dialogTemplate->style & ws::kSysMenu) != 0) {
        m_pSystemMenu = std::make_unique<CMenu>();
        m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, u"&Close");
    }

    // FALSE means the handler placed the focus itself, so it is left where it is.
    if (OnInitDialog() != FALSE) {
        window.FocusFirstTabStop();
    }
    // Asked for after OnInitDialog, so that the colour handlers can use what it set up, and before
    // the window is shown.
    window.ApplyControlColours();
    const int result = window.exec();

    // Sent while the window and its controls still exist, so a handler can still read them. The
    // controls are detached next, before the window leaves scope and deletes them.
    SendMessage(WM_DESTROY);
    DetachControls();
    m_pSystemMenu.reset();
    m_pWidget = nullptr;
    m_pWindow = nullptr;
    return result;
}

QWidget* CDialog::GetDlgItemWidget(int nID) const {
    return m_pWindow != nullptr ? m_pWindow->Control(nID) : nullptr;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a system command do not belong to its id, so SC_CLOSE + 2 closes as
    // well.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        // Closing a dialog is its Cancel.
        return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    if (message == WM_PAINT && m_pWindow != nullptr) {
        m_pWindow->PaintDefault();
        return 0;
    }
    if (message == WM_ICONERASEBKGND) {
        // wParam carries a pointer to a CDC, which has to live until the message returns.
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (dc != nullptr && m_pWindow != nullptr) {
            m_pWindow->EraseBackground(*dc);
        }
        return 1;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::EndDialog(int nResult) {
    if (m_pWindow != nullptr) {
        // Set before done, so that anything done sets off already finds the dialog ending.
        m_bEnding = true;
        m_pWindow->done(nResult);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItemWidget(nIDC));
    if (combo == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate != FALSE) {
        index = combo->currentIndex();
    } else {
        const QSignalBlocker blocker(combo);
        // Index 5 in a box of 3 clears the selection. The blocker keeps this from reaching the
        // dialog as CBN_SELCHANGE.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value) {
    CWnd edit;
    edit.Attach(pDX->m_pDlgWnd->GetDlgItemWidget(nIDC));
    auto* plain = qobject_cast<QPlainTextEdit*>(edit.GetWidget());
    CEditTextMemo* memo = plain != nullptr ? &CEditTextMemo::Of(*plain) : nullptr;
    // In either direction, a text that neither the edit nor value changed since the last
    // exchange is left as it is: putting it back would lay out a long text again and lose
    // the cursor and the scrolling, as after a cancelled Open File.
    if (pDX->m_bSaveAndValidate != FALSE) {
        if (memo == nullptr || !memo->Unchanged(value)) {
            edit.GetWindowText(value);
        }
    } else if (memo == nullptr || !memo->Unchanged(value)) {
        edit.SetWindowText(value);
    }
    if (memo != nullptr) {
        memo->Remember(value);
    }
}

bool TakeEditTextInPieces(CDialog& dlg, int nIDC, std::u16string& value,
                          const std::function<bool()>& fnBetween) {
    auto* plain = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(nIDC));
    if (plain == nullptr) {
        return true;
    }
    CEditTextMemo& memo = CEditTextMemo::Of(*plain);
    if (memo.Unchanged(value)) {
        return true;
    }
    std::u16string text;
    // The text is gathered in a local string, so a read that is broken off returns false and
    // leaves value and memo untouched. True also covers a missing edit and unchanged text.
    if (!ReadEditTextInPieces(*plain, text, fnBetween)) {
        return false;
    }
    value = std::move(text);
    // A DDX_Text save of the same value that follows can then find it unchanged and skip the long
    // read.
    memo.Remember(value);
    return true;
}
