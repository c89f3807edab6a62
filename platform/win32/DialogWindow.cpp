#include "platform/win32/DialogWindow.h"

#include "platform/Dialog.h"
#include "platform/Icon.h"
#include "platform/win32/DialogPlacement.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/LabelFit.h"
#include "platform/win32/ListBoxRows.h"
#include "platform/win32/UiThread.h"

namespace {

// The dialog of a window of ours, kept in the window's DWLP_USER from WM_INITDIALOG on.
CDialogWindow* WindowOf(HWND hDlg) {
    return reinterpret_cast<CDialogWindow*>(::GetWindowLongPtrW(hDlg, DWLP_USER));
}

// A device context that a control-colour message lends for the call.
class CLentDC : public CDC {
public:
    explicit CLentDC(HDC hDC) { m_pPainter = hDC; }
};

// Posted to a dialog to fit its labels to their texts once a change of resolution has been
// taken.
UINT FitLabelsMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Tavrin.FitLabels");
    return message;
}

} // namespace

CDialogWindow::CDialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate)
    : m_owner(owner), m_template(dialogTemplate) {}

INT_PTR CDialogWindow::RunModal(HWND hOwner) {
    NoteUiThread();
    const std::vector<WORD> words = BuildDialogTemplate(m_template);
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr),
                                     reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), hOwner,
                                     &CDialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CDialogWindow::DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* window = reinterpret_cast<CDialogWindow*>(lParam);
        ::SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
        return window->OnInitDialog(hDlg);
    }
    CDialogWindow* window = WindowOf(hDlg);
    if (window == nullptr) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hDlg, DWLP_USER, 0);
        return FALSE;
    }
    return window->OnMessage(message, wParam, lParam);
}

BOOL CDialogWindow::OnInitDialog(HWND hDlg) {
    m_owner.m_pWidget = hDlg;
    PrepareControls(hDlg);
    WidenClippedLabels(hDlg);
    // Before the dialog's own initialisation, which may put the dialog where it wants.
    if (OpensCentred(m_template)) {
        CentreDialog(hDlg);
    }
    // TRUE lets the dialog manager give the focus to the first tab stop.
    return m_owner.OnInitDialog();
}

void CDialogWindow::PrepareControls(HWND hDlg) {
    for (const DialogControl& control : m_template.controls) {
        HWND hControl = ::GetDlgItem(hDlg, control.id);
        if (hControl == nullptr) {
            continue;
        }
        switch (control.kind) {
        case ControlKind::ListBox:
            CListBoxRows::AttachTo(hControl);
            break;
        case ControlKind::Edit:
            // The TX text may run to megabytes; the default limit is 30,000 characters.
            ::SendMessageW(hControl, EM_LIMITTEXT, 0, 0);
            break;
        case ControlKind::Icon:
            ::SendMessageW(hControl, STM_SETICON,
                           reinterpret_cast<WPARAM>(LoadIconW(control.iconId)), 0);
            break;
        default:
            break;
        }
    }
}

INT_PTR CDialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == FitLabelsMessage()) {
        WidenClippedLabels(m_owner.m_pWidget);
        return TRUE;
    }
    switch (message) {
    case WM_DPICHANGED:
        // Moved to a monitor of another resolution, the dialog manager lays the dialog out
        // again from its template, in the font of that resolution, as it handles this
        // message: the labels are fitted to their texts once it has.
        ::PostMessageW(m_owner.m_pWidget, FitLabelsMessage(), 0, 0);
        return FALSE;
    case WM_DRAWITEM:
        return CListBoxRows::Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, wParam, lParam);
    default:
        break;
    }
    const AFX_MSGMAP_ENTRY* entry = m_owner.GetMessageMap()->Find(message, wParam);
    if (entry == nullptr) {
        // The dialog manager's default: Tab, Enter and Escape, the close box as IDCANCEL,
        // the system menu's other commands.
        return FALSE;
    }
    const LRESULT result = entry->handler(m_owner, wParam, lParam);
    if (message == WM_QUERYDRAGICON) {
        // One of the few messages whose result a dialog procedure returns itself.
        return result;
    }
    if (m_owner.m_pWidget != nullptr) {
        ::SetWindowLongPtrW(m_owner.m_pWidget, DWLP_MSGRESULT, result);
    }
    return TRUE;
}

// The system asks a colour for each kind of control in a message of its own; the dialog's
// handler takes them all as WM_CTLCOLOR with the kind, and its brush is the answer.
INT_PTR CDialogWindow::OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam) {
    const AFX_MSGMAP_ENTRY* entry = m_owner.GetMessageMap()->Find(WM_CTLCOLOR, 0);
    if (entry == nullptr) {
        return FALSE;
    }
    CLentDC dc(reinterpret_cast<HDC>(wParam));
    CWnd control;
    control.Attach(reinterpret_cast<HWND>(lParam));
    CtlColorRequest request{&dc, &control, message - WM_CTLCOLORMSGBOX};
    const LRESULT brush = entry->handler(m_owner, reinterpret_cast<WPARAM>(&request), 0);
    control.Detach();
    return static_cast<INT_PTR>(brush);
}
