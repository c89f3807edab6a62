#include "platform/ProgressDialog.h"

#include "platform/Wnd.h"
#include "platform/qt/QtText.h"

#include <QProgressDialog>

namespace {
constexpr int kShowAfterMs = 500;
}

CProgressDialog::CProgressDialog(std::u16string_view text, CWnd* pParentWnd)
    : m_pDialog(std::make_unique<QProgressDialog>(pParentWnd != nullptr ? pParentWnd->GetWidget()
                                                                        : nullptr)) {
    m_pDialog->setWindowModality(Qt::WindowModal);
    m_pDialog->setLabelText(ToQString(text));
    m_pDialog->setRange(0, 100);
    m_pDialog->setAutoClose(false);
    m_pDialog->setAutoReset(false);
    // Counted from here: the dialog shows itself when the work is still going then.
    m_pDialog->setMinimumDuration(kShowAfterMs);
    m_pDialog->setValue(0);
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::SetPos(int nPercent) {
    if (nPercent != m_pDialog->value()) {
        m_pDialog->setValue(nPercent);
    }
}

bool CProgressDialog::IsCancelled() const {
    return m_pDialog->wasCanceled();
}
