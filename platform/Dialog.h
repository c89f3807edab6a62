#pragma once

#include "platform/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDialog;
class CDialogWindow;

// The direction and target of one data exchange.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// A modal dialog built from its template in the program's resources.
class CDialog : public CWnd {
public:
    explicit CDialog(int nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window from the template, runs its modal loop, destroys the window and
    // returns the end code; -1 when the window cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    // EndDialog was called: the modal loop ends once the handlers under way return.
    bool IsEnding() const { return m_bEnding; }
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The control of the dialog's window with this identifier, if any.
    NativeWindow GetDlgItemWidget(int nID) const;
    // Attaches a control member at the first exchange.
    void AttachControl(int nID, CWnd& control);

    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    // Adds the combo boxes' initial items of the template, then loads the members into the
    // controls.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The layer's window of the dialog, which runs its handlers.
    friend class CDialogWindow;

    void OnCommandOK() { OnOK(); }
    void OnCommandCancel() { OnCancel(); }
    void DetachControls();

    int m_nIDTemplate;
    CWnd* m_pParentWnd;
    CDialogWindow* m_pWindow = nullptr;
    bool m_bEnding = false;
    std::vector<CWnd*> m_attached;
};

class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
};

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value);
// Takes a multi-line edit's text into value as DDX_Text does, reading a long text a piece
// at a time with fnBetween run between two pieces: it may dispatch messages but user input.
// False when fnBetween returned false; value is then as it was.
bool TakeEditTextInPieces(CDialog& dlg, int nIDC, std::u16string& value,
                          const std::function<bool()>& fnBetween);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
