#include "app/TavrinDlg.h"

#include "platform/DebugTrace.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/StringTable.h"

#include <string>

BOOL CTavrinDlg::BindBridgeLibrary() {
    // Beside the executable and nowhere else.
    const std::u16string path = MakeModulePath(AfxGetInstanceHandle(), kBridgeLibraryName);
    switch (m_library.Bind(path)) {
    case BridgeBinding::Bound:
        return TRUE;
    case BridgeBinding::NoLibrary:
        // The box's text is the same whatever the reason; the trace says which, for the one
        // who looks (a missing file, a damaged one, one built for another processor).
        OutputDebugStringW(FormatString(IDS_LOAD_DLL_REASON, {path, GetLastLoadError()}) + u"\r\n");
        AfxMessageBox(LoadString(IDS_LOAD_DLL_FAILED), MB_OK, 0);
        return FALSE;
    case BridgeBinding::MissingFunction:
        AfxMessageBox(LoadString(IDS_GET_FUNCTION_FAILED), MB_OK, 0);
        return FALSE;
    }
    return FALSE;
}

// Lists the attached bridges as "1" to "n" in the order of the library's walk, opening and
// closing each once, and selects the first. Not while a start configures a bridge on a
// worker: the library's entry points are called from one thread at a time.
void CTavrinDlg::OnBnClickedRefresh() {
    if (m_bStarting) {
        return;
    }
    m_comboDevice.ResetContent();
    const int nCount = CountBridges(m_library);
    for (int i = 1; i <= nCount; ++i) {
        const std::string number = std::to_string(i);
        m_comboDevice.AddString(std::u16string(number.begin(), number.end()));
    }
    if (nCount > 0) {
        m_comboDevice.SetCurSel(0);
    }
}
