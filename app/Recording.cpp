#include "app/TavrinDlg.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/SystemError.h"

namespace {

// "Raw bytes", counted from 1 in the save dialog's filter.
constexpr int kRawFilter = 2;

} // namespace

// Records what is received from now on into a file, until Stop Recording or Close, across
// Stops, Starts and changes of the settings; the reader hands it what it reads, so the RX
// list and the connection go on whatever the file does.
void CTavrinDlg::OnRxRecord() {
    if (m_recorder.IsStarted()) {
        return;
    }
    // 1. The file and its type. Received data goes on arriving while the dialog is open.
    CFileDialog dlgFile(FALSE, LoadString(IDS_RX_FILE_EXTENSION).c_str(), nullptr, 0,
                        LoadString(IDS_RECORD_FILE_FILTER).c_str(), nullptr);
    if (dlgFile.DoModal() != IDOK || m_recorder.IsStarted()) {
        return;
    }
    const std::u16string strPath = dlgFile.GetPathName();
    const CRxRecorder::Format format = dlgFile.GetFilterIndex() == kRawFilter
                                           ? CRxRecorder::Format::Raw
                                           : CRxRecorder::Format::HexText;
    // 2. A failure to write is told later, by a message of the recording's number.
    const unsigned nRecording = ++m_nRecording;
    const HWND hWnd = GetSafeHwnd();
    const int error = m_recorder.Start(strPath, format, [hWnd, nRecording](int nError) {
        PostMessageW(hWnd, WM_RECORDFAILED, nRecording, nError);
    });
    if (error == CRxRecorder::kNoThread) {
        AfxMessageBox(FormatString(IDS_RECORD_NO_THREAD, {strPath}), MB_OK, 0);
        return;
    }
    if (error != 0) {
        AfxMessageBox(FormatString(IDS_RECORD_CREATE_FAILED, {strPath, SystemErrorText(error)}),
                      MB_OK, 0);
        return;
    }
    // 3. The menu offers to stop it.
    m_strRecordPath = strPath;
    SetUpRxMenu();
}

void CTavrinDlg::OnRxStopRecording() {
    m_recorder.Stop();
    SetUpRxMenu();
}

// The recording could not write its file and has ended; the connection and the RX list go
// on, and the user is told once.
LRESULT CTavrinDlg::OnRecordFailed(WPARAM wParam, LPARAM lParam) {
    if (wParam != m_nRecording || !m_recorder.IsStarted()) {
        return 0;
    }
    m_recorder.Stop();
    SetUpRxMenu();
    AfxMessageBox(FormatString(IDS_RECORD_WRITE_FAILED,
                               {m_strRecordPath, SystemErrorText(static_cast<int>(lParam))}),
                  MB_OK, 0);
    return 0;
}
