#include "TestDialog.h"

#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"

#include <chrono>

namespace {
// Posted rather than called, so the script starts only after OnInitDialog has returned and
// messages are being dispatched.
constexpr UINT kRunScript = WM_APP + 1;
}

CTestDialog::CTestDialog(std::function<void(CTestDialog&)> script, int nIDTemplate, CWnd* pParent)
    : CDialogEx(nIDTemplate, pParent), m_script(std::move(script)) {}

const AFX_MSGMAP* CTestDialog::GetMessageMap() const {
    static const AFX_MSGMAP map{CDialogEx::GetMessageMap(),
                                {
                                    ON_BN_CLICKED(IDC_BTN_CLEARRX, &CTestDialog::OnClearRx),
                                    ON_CBN_SELCHANGE(IDC_COMBO_BAUD, &CTestDialog::OnBaudChange),
                                    ON_COMMAND(ID_RX_COPY, &CTestDialog::OnRxCopy),
                                    ON_COMMAND(ID_RX_COPY_ALL, &CTestDialog::OnRxCopyAll),
                                    ON_COMMAND(ID_RX_SAVE_AS, &CTestDialog::OnRxSaveAs),
                                    ON_MESSAGE(WM_RXQUEUED, &CTestDialog::OnPrivate),
                                    ON_MESSAGE(kRunScript, &CTestDialog::OnRunScript),
                                    ON_WM_TIMER(&CTestDialog::OnTimer),
                                    ON_WM_CTLCOLOR(&CTestDialog::OnCtlColor),
                                    ON_WM_SYSCOMMAND(&CTestDialog::OnSysCommand),
                                }};
    return &map;
}

BOOL CTestDialog::OnInitDialog() {
    CDialogEx::OnInitDialog();
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, LoadString(IDS_ABOUTBOX));
    }
    ::PostMessageW(GetSafeHwnd(), kRunScript, 0, 0);
    return TRUE;
}

LRESULT CTestDialog::OnRunScript(WPARAM, LPARAM) {
    m_script(*this);
    // A script may have ended the dialog itself; its result then stands.
    if (!IsEnding()) {
        EndDialog(IDOK);
    }
    return 0;
}

LRESULT CTestDialog::OnPrivate(WPARAM wParam, LPARAM) {
    Record(WM_RXQUEUED, wParam);
    return 0;
}

void CTestDialog::OnTimer(UINT_PTR nIDEvent) {
    Record(WM_TIMER, nIDEvent);
}

HBRUSH CTestDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hBrush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    // Set after the base handler, so that the test colour wins over whatever the base chose.
    pDC->SetTextColor(kTestTextColour);
    return hBrush;
}

void CTestDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of a WM_SYSCOMMAND identifier itself, so they are masked
    // off before comparing; 0xF063 would count as 0xF060.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        Record(WM_SYSCOMMAND, nID);
    } else {
        CDialogEx::OnSysCommand(nID, lParam);
    }
}

void CTestDialog::Record(UINT message, WPARAM wParam) {
    m_received.push_back({message, wParam, ::GetCurrentThreadId()});
}

bool CTestDialog::WaitFor(const std::function<bool()>& fnDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    return PumpMessagesUntil(fnDone, [&] { return std::chrono::steady_clock::now() < deadline; });
}
