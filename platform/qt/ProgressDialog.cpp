/*
 * Shows a window-modal Qt progress dialog on a scale of 0 to 100, moved by SetPos and polled
 * through IsCancelled while the caller's work goes on.
 */
#include "platform/ProgressDialog.h"

#include "platform/Wnd.h"
#include "platform/qt/QtText.h"

#include <QProgressDialog>

namespace {
constexpr int kShowAfterMs = 500;
}

struct CProgressDialog::Window {
    explicit Window(QWidget* parent) : dialog(parent) {}
    QProgressDialog dialog;
};

CProgressDialog::CProgressDialog(std::u16string_view text, CWnd* pParentWnd)
    : m_pWindow(
          std::make_unique<Window>(pParentWnd != nullptr ? pParentWnd->GetWidget() : nullptr)) {
    QProgressDialog& dialog = m_pWindow->dialog;
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setLabelText(ToQString(text));
    dialog.setRange(0, 100);
    // With either left on, reaching 100 would reset the dialog; this way it stays at 100.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Counted from here: the dialog shows itself when the work is still going then.
    dialog.setMinimumDuration(kShowAfterMs);
    dialog.setValue(0);
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::SetPos(int nPercent) {
    QProgressDialog& dialog = m_pWindow->dialog;
    // On a modal dialog setValue also processes pending events, so handlers may run inside this
    // call; a repeated percentage skips that.
    if (nPercent != dialog.value()) {
        dialog.setValue(nPercent);
    }
}

bool CProgressDialog::IsCancelled() const {
    return m_pWindow->dialog.wasCanceled();
}
