/*
 * Finds dialog templates by identifier and moves data between a dialog's members and its controls.
 * OnInitDialog fills the combo boxes and then loads the controls through UpdateData, which passes
 * a CDataExchange to the virtual DoDataExchange; OnOK runs the same exchange the other way before
 * it ends the dialog. Controls attached during an exchange stay listed in m_attached until
 * DetachControls releases them.
 */
#include "platform/Dialog.h"

#include "platform/ComboBox.h"
#include "platform/DialogResources.h"

#include "res/ResourceTypes.h"
#include "res/WinDefs.h"

// What a dialog does the same on every system; each window part builds its window.

const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate& dialog : GetModuleResources().dialogs) {
        if (dialog.id == id) {
            return &dialog;
        }
    }
    return nullptr;
}

CDialog::CDialog(int nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

const AFX_MSGMAP* CDialog::GetMessageMap() const {
    static const AFX_MSGMAP map{CWnd::GetMessageMap(),
                                {
                                    ON_BN_CLICKED(IDOK, &CDialog::OnCommandOK),
                                    ON_BN_CLICKED(IDCANCEL, &CDialog::OnCommandCancel),
                                }};
    return &map;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    // No exchange runs here, so the members keep the values they had before the user's edits.
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnInitDialog() {
    for (const DialogInit& init : GetModuleResources().dialogInits) {
        if (init.dialogId != m_nIDTemplate) {
            continue;
        }
        for (const DialogInitItem& item : init.items) {
            CComboBox combo;
            combo.Attach(GetDlgItemWidget(item.controlId));
            combo.AddString(item.text);
        }
    }
    // The combo items must be in place by now: selecting an index outside the list leaves no
    // selection.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    if (m_pWindow == nullptr) {
        return FALSE;
    }
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::AttachControl(int nID, CWnd& control) {
    // An exchange can run many times; a control attached earlier is skipped, so m_attached lists
    // it once.
    if (control.GetWidget() != nullptr) {
        return;
    }
    control.Attach(GetDlgItemWidget(nID));
    m_attached.push_back(&control);
}

void CDialog::DetachControls() {
    for (CWnd* control : m_attached) {
        control->Detach();
    }
    m_attached.clear();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
    pDX->m_pDlgWnd->AttachControl(nIDC, control);
}
