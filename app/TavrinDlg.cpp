#include "app/TavrinDlg.h"

#include "platform/InputBuffers.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/WinApp.h"

namespace {
// How many input reports may wait for the UI thread before the reader waits in turn: eight
// seconds of a full-speed bridge's reports. The UI thread applies what waits in one take,
// and so does Stop, so the bound is also what either holds the window up for under a flood:
// about 20 ms of work, where 65536 reports held it up for over 100 ms.
constexpr std::size_t kRxQueueReports = 8192;
// The reader tells the dialog of new reports at most this often, so that a steady stream
// repaints the list about eleven times a second; the reader reads the node just before it
// tells, so a byte reaches the list within about this long, under a tenth of a second.
constexpr std::chrono::milliseconds kRxNoticeInterval{90};
} // namespace

CTavrinDlg::CTavrinDlg(CWnd* pParent)
    : CDialogEx(IDD_TAVRIN_DIALOG, pParent),
      // The reader pauses between wake-ups while reports keep coming, so that a steady
      // stream wakes it once a pause, not once a report; the system's pause leaves it a
      // margin of what the node keeps (ReaderPause).
      m_reader(kRxQueueReports, ReaderPause(), kRxNoticeInterval),
      m_sender({&WakeUiThread, [this] { WaitForTx(); }}) {
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CTavrinDlg::~CTavrinDlg() = default;

void CTavrinDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogEx::DoDataExchange(pDX);
    ++m_nExchanges;
    DDX_CBIndex(pDX, IDC_COMBO_BAUD, m_nBaudIndex);
    DDX_CBIndex(pDX, IDC_COMBO_STOPBITS, m_nStopBitsIndex);
    DDX_CBIndex(pDX, IDC_COMBO_PARITY, m_nParityIndex);
    // While an Open File loads, the TX box is disabled and holds part of the new text or
    // the old one; m_strTx keeps the old one until the load has put the new one in.
    if (!m_bLoadingTx) {
        DDX_Text(pDX, IDC_EDIT_TX, m_strTx);
    }
    DDX_Control(pDX, IDC_LIST_RX, m_listRx);
    DDX_Control(pDX, IDC_BTN_START, m_btnStart);
    DDX_Control(pDX, IDC_BTN_WRITETX, m_btnWriteTx);
    DDX_Control(pDX, IDC_COMBO_DEVICE, m_comboDevice);
    DDX_CBIndex(pDX, IDC_COMBO_DEVICE, m_nDeviceIndex);
}

const AFX_MSGMAP* CTavrinDlg::GetMessageMap() const {
    static const AFX_MSGMAP map{
        CDialogEx::GetMessageMap(),
        {
            ON_WM_SYSCOMMAND(&CTavrinDlg::OnSysCommand),
            ON_WM_PAINT(&CTavrinDlg::OnPaint),
            ON_WM_QUERYDRAGICON(&CTavrinDlg::OnQueryDragIcon),
            ON_BN_CLICKED(IDC_BTN_START, &CTavrinDlg::OnBnClickedStart),
            ON_BN_CLICKED(IDC_BTN_OPENFILE, &CTavrinDlg::OnBnClickedOpenFile),
            ON_BN_CLICKED(IDC_BTN_WRITETX, &CTavrinDlg::OnBnClickedWriteTx),
            ON_MESSAGE(WM_RXDATA, &CTavrinDlg::OnRxData),
            ON_BN_CLICKED(IDC_BTN_CLEARRX, &CTavrinDlg::OnBnClickedClearRx),
            ON_COMMAND(ID_RX_COPY, &CTavrinDlg::OnRxCopy),
            ON_COMMAND(ID_RX_COPY_ALL, &CTavrinDlg::OnRxCopyAll),
            ON_COMMAND(ID_RX_SAVE_AS, &CTavrinDlg::OnRxSaveAs),
            ON_COMMAND(ID_RX_RECORD, &CTavrinDlg::OnRxRecord),
            ON_COMMAND(ID_RX_STOP_RECORDING, &CTavrinDlg::OnRxStopRecording),
            ON_MESSAGE(WM_RECORDFAILED, &CTavrinDlg::OnRecordFailed),
            ON_BN_CLICKED(IDC_BTN_CLEARTX, &CTavrinDlg::OnBnClickedClearTx),
            ON_BN_CLICKED(IDC_BTN_REFRESH, &CTavrinDlg::OnBnClickedRefresh),
            ON_CBN_SELCHANGE(IDC_COMBO_BAUD, &CTavrinDlg::OnCbnSelchangeSettings),
            ON_CBN_SELCHANGE(IDC_COMBO_STOPBITS, &CTavrinDlg::OnCbnSelchangeSettings),
            ON_CBN_SELCHANGE(IDC_COMBO_PARITY, &CTavrinDlg::OnCbnSelchangeSettings),
            ON_CBN_SELCHANGE(IDC_COMBO_DEVICE, &CTavrinDlg::OnCbnSelchangeSettings),
            ON_MESSAGE(WM_BRIDGEGONE, &CTavrinDlg::OnBridgeGone),
            ON_MESSAGE(WM_RXQUEUED, &CTavrinDlg::OnRxQueued),
            ON_WM_TIMER(&CTavrinDlg::OnTimer),
            ON_WM_DESTROY(&CTavrinDlg::OnDestroy),
            ON_WM_CTLCOLOR(&CTavrinDlg::OnCtlColor),
        }};
    return &map;
}

BOOL CTavrinDlg::OnInitDialog() {
    // 1. Initial combo items, then the members into the controls.
    CDialogEx::OnInitDialog();
    // The RX list's context menu, an addition of this program's own; its counters are
    // brought up to date each time it opens.
    SetUpRxMenu();
    m_listRx.SetContextMenuOpening([this] { SetUpRxMenu(); });
    SetUpReconnectItem();

    // 2. The About item of the system menu.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const std::u16string strAboutMenu = LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }
    // 3.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // 4. Without the companion library the dialog stays open with nothing listed.
    if (BindBridgeLibrary() == FALSE) {
        return FALSE;
    }
    // 5. The attached bridges.
    OnBnClickedRefresh();
    // 6.
    m_bRunning = FALSE;
    // 7. The RX list is never empty: its last item is the line being filled.
    m_listRx.AddString(u"");
    // 8. The focus goes to the first tab stop, the Close button.
    return TRUE;
}
