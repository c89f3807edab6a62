#pragma once

#include "platform/Dialog.h"

#include "res/Resource.h"

#include <cstddef>
#include <functional>
#include <vector>

// A template of the program's, the main dialog's unless told, run by a dialog class of the
// test's own, which records what its message map receives. The script runs once the dialog is up,
// from a posted message, as a handler would; the dialog ends when it returns.
class CTestDialog : public CDialogEx {
public:
    struct Received {
        UINT message;
        WPARAM wParam; // a command's identifier, a timer's, a private message's wParam
        DWORD threadId;
    };

    // pParent null: the dialog belongs to the active window, as the program's About box does.
    explicit CTestDialog(std::function<void(CTestDialog&)> script,
                         int nIDTemplate = IDD_TAVRIN_DIALOG, CWnd* pParent = nullptr);

    const std::vector<Received>& ReceivedMessages() const { return m_received; }
    // Dispatches messages until fnDone holds or five seconds have passed; fnDone's last
    // answer.
    static bool WaitFor(const std::function<bool()>& fnDone);
    // Until the map has received n messages.
    bool WaitForReceived(std::size_t n) {
        return WaitFor([&] { return m_received.size() >= n; });
    }

    void OnClearRx() { Record(WM_COMMAND, IDC_BTN_CLEARRX); }
    void OnBaudChange() { Record(WM_COMMAND, IDC_COMBO_BAUD); }
    void OnRxCopy() { Record(WM_COMMAND, ID_RX_COPY); }
    void OnRxCopyAll() { Record(WM_COMMAND, ID_RX_COPY_ALL); }
    void OnRxSaveAs() { Record(WM_COMMAND, ID_RX_SAVE_AS); }
    LRESULT OnPrivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunScript(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnSysCommand(UINT nID, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    void Record(UINT message, WPARAM wParam);

    std::function<void(CTestDialog&)> m_script;
    std::vector<Received> m_received;
};

// The text colour the test dialog gives its controls.
inline constexpr COLORREF kTestTextColour = RGB(0, 0, 255);
