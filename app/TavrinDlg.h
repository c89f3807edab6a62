#pragma once

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"

#include "res/Resource.h"

#include <atomic>
#include <string>

// The main dialog: every piece of connection and view state lives here.
class CTavrinDlg : public CDialogEx {
public:
    explicit CTavrinDlg(CWnd* pParent = nullptr);
    ~CTavrinDlg() override;

    // Handlers, each defined in the folder of its subsystem.
    void OnBnClickedStart();
    void OnBnClickedOpenFile();
    void OnBnClickedWriteTx();
    LRESULT OnRxData(WPARAM wParam, LPARAM lParam);
    void OnBnClickedClearRx();
    void OnBnClickedClearTx();
    void OnBnClickedRefresh();
    void OnCbnSelchangeSettings();

    HICON m_hIcon = nullptr;
    int m_nBaudIndex = 0;
    int m_nStopBitsIndex = 0;
    int m_nParityIndex = 0;
    // Written by the UI thread, read by the reader before every read.
    std::atomic<BOOL> m_bRunning{FALSE};
    // Written by the reader while its loop runs, read by the UI thread.
    std::atomic<BOOL> m_bReaderAlive{FALSE};
    std::u16string m_strTx;
    CListBox m_listRx;
    CButton m_btnStart;
    CButton m_btnWriteTx;
    CComboBox m_comboDevice;
    int m_nDeviceIndex = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const AFX_MSGMAP* GetMessageMap() const override;
};
