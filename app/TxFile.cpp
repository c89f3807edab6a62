#include "app/TavrinDlg.h"
#include "app/TxFileLoader.h"

#include "platform/BusyScope.h"
#include "platform/EditDocument.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"

namespace {

// While a file loads, the controls that could change the TX text are disabled and a
// second Open File of the same dialog is refused; all comes back as it was when the load
// ends, however it ends.
class CLoadingScope {
public:
    CLoadingScope(CDialog& dlg, bool& bLoading) : m_busy(bLoading) {
        for (int i = 0; i < kControls; ++i) {
            m_controls[i].Attach(dlg.GetDlgItemWidget(kControlIds[i]));
            m_wasDisabled[i] = m_controls[i].EnableWindow(FALSE);
        }
    }
    // In the reverse order, so that a focus moved from one disabled control to the next
    // finds its way back along the same steps.
    ~CLoadingScope() {
        for (int i = kControls - 1; i >= 0; --i) {
            m_controls[i].EnableWindow(m_wasDisabled[i] != FALSE ? FALSE : TRUE);
        }
    }
    CLoadingScope(const CLoadingScope&) = delete;
    CLoadingScope& operator=(const CLoadingScope&) = delete;

private:
    static constexpr int kControls = 3;
    static constexpr int kControlIds[kControls] = {IDC_EDIT_TX, IDC_BTN_OPENFILE, IDC_BTN_CLEARTX};
    const CBusyScope m_busy;
    CWnd m_controls[kControls];
    BOOL m_wasDisabled[kControls] = {};
};

} // namespace

void CTavrinDlg::OnBnClickedOpenFile() {
    if (m_bLoadingTx) {
        return;
    }
    // 1.
    UpdateData(TRUE);
    // 2.
    CFileDialog dlgFile(TRUE, LoadString(IDS_TX_FILE_EXTENSION).c_str(),
                        LoadString(IDS_TX_FILE_NAME).c_str(), 0,
                        LoadString(IDS_TX_FILE_FILTER).c_str(), nullptr);
    if (dlgFile.DoModal() != IDOK) {
        UpdateData(FALSE);
        return;
    }
    // 3. to 6. The file is read and laid out on a thread of its own while this one goes on
    // dispatching messages. The TX text is replaced only once the whole file has been read,
    // so a file that cannot be opened or read leaves it as it was.
    CWnd txBox;
    txBox.Attach(GetDlgItemWidget(IDC_EDIT_TX));
    CEditDocument document(txBox);
    CTxFileLoader::State state = CTxFileLoader::State::Loading;
    {
        const CLoadingScope loading(*this, m_bLoadingTx);
        std::u16string strLoaded;
        {
            CTxFileLoader loader(dlgFile.GetPathName(), document);
            // The dialog is closing: the loader stops and is waited for as it goes.
            if (!PumpMessagesUntil(
                    [&] { return (state = loader.GetState()) != CTxFileLoader::State::Loading; },
                    [this] { return !IsEnding(); })) {
                return;
            }
            if (state == CTxFileLoader::State::Loaded) {
                strLoaded = loader.TakeText();
            }
        }
        if (state == CTxFileLoader::State::Loaded) {
            // 7. The TX box shows the document laid out for the new text, as putting the
            // text into it would, without laying out megabytes again; where it takes the
            // text a piece at a time, the window answers between pieces. Until the load
            // ends, the data exchange leaves the box out and m_strTx keeps the text the
            // box had when the load began, which a Write TX meanwhile sends.
            if (!document.Show(txBox, strLoaded, [this] {
                    PumpWaitingMessages(false);
                    return !IsEnding();
                })) {
                return;
            }
            // The combo boxes stayed in use during the load: what the user chose meanwhile
            // is taken in, not put back.
            UpdateData(TRUE);
            m_strTx = std::move(strLoaded);
        }
    }
    if (state == CTxFileLoader::State::Failed) {
        AfxMessageBox(LoadString(IDS_OPEN_FILE_FAILED), MB_OK, 0);
    }
}

// Empties the TX box. The combo boxes keep what the user set: their selections are taken
// in before the members go back out.
void CTavrinDlg::OnBnClickedClearTx() {
    UpdateData(TRUE);
    m_strTx.clear();
    UpdateData(FALSE);
}
