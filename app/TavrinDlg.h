#pragma once

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"
#include "platform/ReportIo.h"
#include "platform/ReportWriter.h"
#include "platform/Thread.h"

#include "res/Resource.h"
#include "transfer/RxQueue.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// How many input reports may wait for the UI thread before the reader waits in turn: over a
// minute of a full-speed bridge's reports, about 2 MB.
inline constexpr std::size_t kRxQueueReports = 65536;

// The main dialog: every piece of connection and view state lives here.
class CTavrinDlg : public CDialogEx {
public:
    explicit CTavrinDlg(CWnd* pParent = nullptr);
    ~CTavrinDlg() override;

    // Handlers, each defined in the folder of its subsystem.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnBnClickedStart();
    void OnBnClickedOpenFile();
    void OnBnClickedWriteTx();
    LRESULT OnRxData(WPARAM wParam, LPARAM lParam);
    void OnBnClickedClearRx();
    void OnBnClickedClearTx();
    void OnBnClickedRefresh();
    void OnCbnSelchangeSettings();
    LRESULT OnBridgeGone(WPARAM wParam, LPARAM lParam);
    LRESULT OnRxQueued(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

    // The reader of the current connection.
    void StartReader();
    void StopReader();
    // Runs on the reader thread.
    static UINT ReaderThreadProc(LPVOID pParam);
    // Applies every queued input report to the RX list; false when none was waiting.
    bool DrainRxQueue();
    // Waits for one report of a Write TX, dispatching messages meanwhile.
    CReportWriter::Status WaitForTxWrite(CReportWriter& writer);

    HICON m_hIcon = nullptr;
    int m_nBaudIndex = 0;
    int m_nStopBitsIndex = 0;
    int m_nParityIndex = 0;
    // Written by the UI thread, read by the reader before every read.
    std::atomic<BOOL> m_bRunning{FALSE};
    // Written by the reader while its loop runs, read by the UI thread.
    std::atomic<BOOL> m_bReaderAlive{FALSE};
    std::u16string m_strTx;
    // Counts the data exchanges, so that a handler that lends m_strTx out while messages
    // are dispatched can tell whether another handler exchanged it meanwhile.
    unsigned m_nExchanges = 0;
    std::unique_ptr<CWinThread> m_pReaderThread;
    // Wakes the reader out of a blocked read when the connection stops.
    CWakeEvent m_rxWake;
    // Input reports read and not yet in the RX list.
    CRxQueue m_rxQueue{kRxQueueReports};
    // The reports of the latest take from m_rxQueue; kept to reuse its storage.
    std::vector<DataReport> m_vRxTaken;
    // Counts connections, so that news from an old connection's reader is not taken for
    // the current one.
    std::atomic<unsigned> m_nConnection{0};
    // The writer of the Write TX under way, if any.
    CReportWriter* m_pTxWriter = nullptr;
    // An Open File is reading and laying out its file.
    bool m_bLoadingTx = false;
    CListBox m_listRx;
    CButton m_btnStart;
    CButton m_btnWriteTx;
    CComboBox m_comboDevice;
    int m_nDeviceIndex = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    void StartConnection();
    void StopConnection();
};
