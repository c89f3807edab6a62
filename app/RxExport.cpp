#include "app/RxExportJob.h"
#include "app/TavrinDlg.h"

#include "platform/BusyScope.h"
#include "platform/Clipboard.h"
#include "platform/FileDialog.h"
#include "platform/LinesFile.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ProgressDialog.h"
#include "platform/StringTable.h"
#include "platform/SystemError.h"

#include <new>

namespace {

// "Binary", counted from 1 in the save dialog's filter.
constexpr int kBinaryFilter = 2;
// Lines between two counts of the progress.
constexpr std::size_t kLinesBetweenCounts = 4096;

int SaveFailedText(LinesFileResult::Step step) {
    switch (step) {
    case LinesFileResult::Step::Create:
        return IDS_RX_SAVE_CREATE_FAILED;
    case LinesFileResult::Step::Rename:
        return IDS_RX_SAVE_RENAME_FAILED;
    default:
        return IDS_RX_SAVE_WRITE_FAILED;
    }
}

// Every line, each followed by "\n". Runs on the job's thread; empty when the memory ran
// out, with bNoMemory set.
void JoinLines(const CLineStoreSnapshot& lines, std::atomic<std::size_t>& linesDone,
               const std::stop_token& stop, std::u16string& strAll, bool& bNoMemory) {
    try {
        strAll.reserve(lines.Count() * (CLineStore::kPackedBytes * 3 + 1));
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            strAll += lines.Text(i);
            strAll += u'\n';
            if (i % kLinesBetweenCounts == 0) {
                linesDone.store(i, std::memory_order_relaxed);
                if (stop.stop_requested()) {
                    return;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        bNoMemory = true;
        std::u16string().swap(strAll);
    } catch (const std::length_error&) {
        bNoMemory = true;
        std::u16string().swap(strAll);
    }
}

} // namespace

void CTavrinDlg::SetUpRxMenu() {
    CMenu menu;
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_RX_COUNTERS, FormatCounters(IDS_COUNTERS));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_RX_COPY, LoadString(IDS_RX_COPY));
    menu.AppendMenu(MF_STRING, ID_RX_COPY_ALL, LoadString(IDS_RX_COPY_ALL));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_RX_SAVE_AS, LoadString(IDS_RX_SAVE_AS));
    if (m_recorder.IsStarted()) {
        menu.AppendMenu(MF_STRING, ID_RX_STOP_RECORDING, LoadString(IDS_RX_STOP_RECORDING));
    } else {
        menu.AppendMenu(MF_STRING, ID_RX_RECORD, LoadString(IDS_RX_RECORD));
    }
    m_listRx.SetContextMenu(menu);
}

// The selected line, as shown.
void CTavrinDlg::OnRxCopy() {
    const int nSel = m_listRx.GetCurSel();
    if (nSel < 0) {
        return;
    }
    std::u16string strLine;
    m_listRx.GetText(nSel, strLine);
    SetClipboardText(strLine);
}

void CTavrinDlg::OnRxCopyAll() {
    if (m_bExportingRx) {
        return;
    }
    // 1. Everything received up to now, what waits in the reader's queue too.
    DrainRxQueue();
    // 2. The text is made on a thread of its own.
    std::u16string strAll;
    bool bNoMemory = false;
    if (!RunRxExport(IDS_RX_COPYING,
                     [&](const CLineStoreSnapshot& lines, std::atomic<std::size_t>& linesDone,
                         const std::stop_token& stop) {
                         JoinLines(lines, linesDone, stop, strAll, bNoMemory);
                     })) {
        return;
    }
    // 3.
    if (bNoMemory) {
        AfxMessageBox(LoadString(IDS_RX_NO_MEMORY_TO_COPY), MB_OK, 0);
        return;
    }
    SetClipboardText(strAll);
}

void CTavrinDlg::OnRxSaveAs() {
    if (m_bExportingRx) {
        return;
    }
    // 1. The file and its type. Received data goes on arriving while the dialog is open.
    CFileDialog dlgFile(FALSE, LoadString(IDS_RX_FILE_EXTENSION).c_str(), nullptr, 0,
                        LoadString(IDS_RX_FILE_FILTER).c_str(), nullptr);
    if (dlgFile.DoModal() != IDOK) {
        return;
    }
    const std::u16string strPath = dlgFile.GetPathName();
    const LinesFileFormat format = dlgFile.GetFilterIndex() == kBinaryFilter
                                       ? LinesFileFormat::Binary
                                       : LinesFileFormat::HexText;
    // 2. Everything received up to the moment the name was confirmed, what waits in the
    // reader's queue too.
    DrainRxQueue();
    // 3. The file is written on a thread of its own, under a temporary name that becomes
    // the chosen one only once it is complete.
    LinesFileResult result;
    if (!RunRxExport(IDS_RX_SAVING,
                     [&](const CLineStoreSnapshot& lines, std::atomic<std::size_t>& linesDone,
                         const std::stop_token& stop) {
                         result = SaveLinesFile(lines, strPath, format, linesDone, stop);
                     })) {
        return;
    }
    // 4.
    if (result.status == LinesFileResult::Status::Failed) {
        AfxMessageBox(
            FormatString(SaveFailedText(result.step), {strPath, SystemErrorText(result.error)}),
            MB_OK, 0);
    }
}

// Runs the work on the RX list as it is now, dispatching messages meanwhile, so that
// received data, Stop and the other buttons keep working; shows progress once it has
// taken half a second. False when the user cancelled or the dialog is closing: the work
// is stopped and waited for.
bool CTavrinDlg::RunRxExport(int nTextId, CRxExportJob::Work work) {
    const CBusyScope busy(m_bExportingRx);
    CRxExportJob job(m_listRx.GetSnapshot(), std::move(work));
    CProgressDialog progress(LoadString(nTextId), this);
    return PumpMessagesUntil([&] { return job.IsDone(); },
                             [&] {
                                 progress.SetPos(job.Percent());
                                 return !IsEnding() && !progress.IsCancelled();
                             });
}
