#pragma once

#include "app/ConnectionCounters.h"
#include "app/RxExportJob.h"
#include "bridge/BridgeChoice.h"
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "transfer/RxReader.h"
#include "transfer/RxRecorder.h"
#include "transfer/TxSender.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"

#include "res/Resource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The main dialog. It owns the session with a bridge, made of the core's parts (the bound
// library, the connection's handles, the reader and the sender), the values its controls
// exchange, and its controls; its handlers, a file per concern in app/, drive them.
class CTavrinDlg : public CDialogEx {
public:
    explicit CTavrinDlg(CWnd* pParent = nullptr);
    ~CTavrinDlg() override;

    // Handlers.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnBnClickedStart();
    void OnBnClickedOpenFile();
    void OnBnClickedWriteTx();
    LRESULT OnRxData(WPARAM wParam, LPARAM lParam);
    void OnBnClickedClearRx();
    void OnRxCopy();
    void OnRxCopyAll();
    void OnRxSaveAs();
    void OnRxRecord();
    void OnRxStopRecording();
    LRESULT OnRecordFailed(WPARAM wParam, LPARAM lParam);
    void OnBnClickedClearTx();
    void OnBnClickedRefresh();
    void OnCbnSelchangeSettings();
    LRESULT OnBridgeGone(WPARAM wParam, LPARAM lParam);
    LRESULT OnRxQueued(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

    // What the dialog is doing, for those who watch it.
    bool IsRunning() const { return m_bRunning != FALSE; }
    bool IsBridgeOpen() const { return m_connection.IsOpen(); }
    bool IsReaderRunning() const { return m_reader.IsRunning(); }
    bool IsWritingTx() const { return m_sender.IsBusy(); }
    // The running connection's receive handle, for those who watch its queue.
    HANDLE GetRxHandle() const { return m_connection.RxHandle(); }
    // The baud rate's index as the last data exchange left it.
    int GetBaudIndex() const { return m_nBaudIndex; }
    // The TX text as the last data exchange left it; the setter changes only the value,
    // as a handler would before UpdateData(FALSE).
    const std::u16string& GetTxText() const { return m_strTx; }
    void SetTxText(std::u16string strTx) { m_strTx = std::move(strTx); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    // Loads the companion library beside the executable; FALSE after its failure's message.
    BOOL BindBridgeLibrary();
    void StartConnection();
    void StopConnection();
    // Ends the reader and a Write TX under way, then closes both handles.
    void CloseConnection();
    void StartReader();
    void StopReader();
    // Applies every queued input report to the RX list.
    void DrainRxQueue();
    // Tells of the reader's overruns since the last look: in the trace each time, in the
    // title once a connection.
    void TellRxOverruns();
    // The title as it was before it told of lost reports.
    void RestoreTitle();
    void TakeRxReports();
    // The RX list's context menu: copy and save what was received.
    void SetUpRxMenu();
    bool RunRxExport(int nTextId, CRxExportJob::Work work);

    // The counters of the connection since Start (Counters.cpp).
    void StartCounting();
    std::uint64_t RxOverrunsSinceStart() const;
    // The text nTextId with the bytes received, the bytes sent and the overruns.
    std::u16string FormatCounters(int nTextId) const;
    void TraceCounters();

    // Reconnect When the Bridge Returns (Reconnect.cpp).
    void SetUpReconnectItem();
    void OnReconnectCommand();
    void FollowBridge();
    void WaitForBridge();
    void EndWaitingForBridge();
    void OnReconnectTimer();
    void TakeSettingsWhileWaiting();
    // Looks for the awaited bridge.
    static constexpr UINT_PTR kReconnectTimer = 2;
    // The wait of a Write TX: dispatches messages, so received data, Stop and the other
    // buttons keep working, and cancels the write when the window closes.
    void WaitForTx();

    HICON m_hIcon = nullptr;
    int m_nBaudIndex = 0;
    int m_nStopBitsIndex = 0;
    int m_nParityIndex = 0;
    int m_nDeviceIndex = 0;
    BOOL m_bRunning = FALSE;
    std::u16string m_strTx;
    // Counts the data exchanges, so that a handler that lends m_strTx out while messages
    // are dispatched can tell whether another handler exchanged it meanwhile.
    unsigned m_nExchanges = 0;
    // A start is waiting for the bridge to take its settings.
    bool m_bStarting = false;
    // A setting was chosen meanwhile, to be sent once the start has ended.
    bool m_bSettingsChangedWhileStarting = false;
    // An Open File is reading and laying out its file.
    bool m_bLoadingTx = false;
    // A copy of every line or a save of the RX list is under way.
    bool m_bExportingRx = false;
    // The reports of the latest take from the reader; kept to reuse their storage.
    std::vector<DataReport> m_vRxTaken;
    // The reader's overruns this connection that the trace has told.
    std::uint64_t m_nRxOverrunsTold = 0;
    // The title before it said that reports may have been lost; empty while it does not.
    std::u16string m_strTitleBeforeLoss;
    CConnectionCounters m_counters;
    // Reconnect When the Bridge Returns is checked; off at every run's start.
    bool m_bReconnect = false;
    // The bridge of the running connection, noted while reconnecting is on.
    std::optional<CBridgeChoice> m_choice;
    // The bridge was unplugged and the connection waits for it: m_bRunning stays set, and
    // the handles are closed.
    bool m_bWaitingForBridge = false;
    std::u16string m_strTitleBeforeWaiting;

    CBridgeLibrary m_library;
    CBridgeConnection m_connection{m_library};
    // Before the reader, which hands it what it reads, so that the reader goes first.
    CRxRecorder m_recorder;
    // The running recording's file, and its number, which tells a stale failure apart.
    std::u16string m_strRecordPath;
    unsigned m_nRecording = 0;
    CRxReader m_reader;
    CTxSender m_sender;

    CListBox m_listRx;
    CButton m_btnStart;
    CButton m_btnWriteTx;
    CComboBox m_comboDevice;
};
