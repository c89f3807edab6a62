#include "app/TavrinDlg.h"

#include "bridge/UartConfigReport.h"

#include "platform/BusyScope.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/Timer.h"

#include <utility>

namespace {
// How often the library's walk is looked at while the connection waits for its bridge: a
// walk opens and closes each attached bridge once and asks its serial number, well under a
// millisecond for bridges that answer, and a bridge that returns is running again within
// about this long.
constexpr UINT kReconnectMs = 250;
} // namespace

void CTavrinDlg::SetUpReconnectItem() {
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_RECONNECT, LoadString(IDS_RECONNECT));
    }
}

// The choice lasts for the run: the program keeps no settings.
void CTavrinDlg::OnReconnectCommand() {
    m_bReconnect = !m_bReconnect;
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->CheckMenuItem(IDM_RECONNECT,
                                MF_BYCOMMAND | (m_bReconnect ? MF_CHECKED : MF_UNCHECKED));
    }
    if (m_bReconnect) {
        FollowBridge();
    } else if (m_bWaitingForBridge) {
        // The user no longer wants the bridge back: the connection ends as Stop ends it.
        OnBnClickedStart();
    }
}

// Notes which bridge the running connection is on while it can still be asked: by serial
// number when it has one of its own, else by position. A start with reconnecting on notes
// it on its worker; this serves when it is turned on while a connection runs. Not while a
// start configures a bridge on a worker: the library's entry points are called from one
// thread at a time.
void CTavrinDlg::FollowBridge() {
    if (!m_bReconnect || !m_bRunning || m_bStarting || !m_connection.IsOpen()) {
        return;
    }
    m_choice = CBridgeChoice::Of(m_library, m_connection, m_nDeviceIndex);
}

// The bridge was unplugged: the connection ends as Stop ends it, but the button keeps
// "Stop" and the title says that the bridge is awaited.
void CTavrinDlg::WaitForBridge() {
    CloseConnection();
    TraceCounters();
    m_btnWriteTx.EnableWindow(FALSE);
    if (!m_choice) {
        m_choice = CBridgeChoice::AtPosition(m_nDeviceIndex);
    }
    m_bWaitingForBridge = true;
    m_strTitleBeforeWaiting = GetWindowText();
    SetWindowText(FormatString(IDS_WAITING_TITLE, {m_strTitleBeforeWaiting}));
    SetTimer(GetSafeHwnd(), kReconnectTimer, kReconnectMs);
}

void CTavrinDlg::EndWaitingForBridge() {
    if (!m_bWaitingForBridge) {
        return;
    }
    KillTimer(GetSafeHwnd(), kReconnectTimer);
    m_bWaitingForBridge = false;
    SetWindowText(m_strTitleBeforeWaiting);
}

// The bridge opens again with the settings last taken from the controls. Looking for it
// asks each attached bridge its serial number, and the bridge found takes its settings: a
// bridge that hangs keeps either for seconds, so both run on a worker while the window
// answers, on a connection of the attempt's own that the dialog's takes over once it is
// configured. Nothing else calls the library meanwhile (m_bStarting).
void CTavrinDlg::OnReconnectTimer() {
    if (!m_bWaitingForBridge || m_bStarting) {
        return;
    }
    const UartConfigReport report =
        BuildUartConfigReport(m_nBaudIndex, m_nStopBitsIndex, m_nParityIndex);
    const CBridgeChoice choice = *m_choice;
    CBridgeConnection attempt(m_library);
    bool bBack = false;
    {
        const CBusyScope starting(m_bStarting);
        RunPumpingMessages(
            [&] { bBack = choice.OpenAgain(m_library, attempt) && attempt.Configure(report); });
    }
    if (IsEnding() || !m_bWaitingForBridge) {
        // Closing, or stopped meanwhile: the attempt's handles close with it.
        m_bSettingsChangedWhileStarting = false;
        return;
    }
    if (!bBack) {
        // Not back yet, or not answering: looked for again, with a setting chosen meanwhile.
        if (std::exchange(m_bSettingsChangedWhileStarting, false)) {
            TakeSettingsWhileWaiting();
        }
        return;
    }
    // Running again: the reader of the new handle continues the counts and the RX list.
    m_connection.TakeOver(attempt);
    EndWaitingForBridge();
    m_counters.KeepOverruns(m_reader.Overruns());
    StartReader();
    m_btnWriteTx.EnableWindow(TRUE);
    if (std::exchange(m_bSettingsChangedWhileStarting, false)) {
        OnCbnSelchangeSettings();
    }
}

// While the bridge is away a new setting is taken for when it returns, and a bridge chosen
// in the list is the one awaited.
void CTavrinDlg::TakeSettingsWhileWaiting() {
    const int nDeviceBefore = m_nDeviceIndex;
    UpdateData(TRUE);
    if (m_nDeviceIndex != nDeviceBefore) {
        m_choice = CBridgeChoice::AtPosition(m_nDeviceIndex);
    }
}
