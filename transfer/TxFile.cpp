#include "app/TavrinDlg.h"
#include "transfer/TxLines.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/StdioFile.h"

void CTavrinDlg::OnBnClickedOpenFile() {
    // 1.
    UpdateData(TRUE);
    // 2.
    CFileDialog dlgFile(TRUE, u"txt", u"*.txt", 0, u"Text File(*.txt)|*.txt||", nullptr);
    if (dlgFile.DoModal() != IDOK) {
        UpdateData(FALSE);
        return;
    }
    // 3. to 6. The TX text is replaced only once the whole file has been read, so a file
    // that cannot be opened or read leaves it as it was.
    CStdioFile file;
    if (file.Open(dlgFile.GetPathName()) == FALSE) {
        AfxMessageBox(u"Failed to open file!", MB_OK, 0);
        return;
    }
    CTxLinesBuilder builder;
    std::u16string strLine;
    while (file.ReadString(strLine) != FALSE) {
        builder.AddLine(strLine);
    }
    const bool bFailed = file.Failed();
    // 7.
    file.Close();
    if (bFailed) {
        AfxMessageBox(u"Failed to open file!", MB_OK, 0);
        return;
    }
    m_strTx = builder.TakeText();
    UpdateData(FALSE);
}

// Empties the TX box. The combo boxes keep what the user set: their selections are taken
// in before the members go back out.
void CTavrinDlg::OnBnClickedClearTx() {
    UpdateData(TRUE);
    m_strTx.clear();
    UpdateData(FALSE);
}
