/*
 * Shows the system's open or save dialog, chosen by m_bOpen, and stores the outcome. The members
 * fill an OPENFILENAMEW; after OK the path and the filter index are copied back, while any other
 * end leaves both as they were.
 */
#include "platform/FileDialog.h"

#include "platform/Wnd.h"
#include "platform/win32/WideText.h"

#include <commdlg.h>

#include <algorithm>

namespace {

// Room for a long path; the dialog refuses a longer one.
constexpr std::size_t kPathRoom = 32768;

// "Text File(*.txt)|*.txt||" becomes the dialog's "Text File(*.txt)\0*.txt\0\0".
std::u16string DialogFilter(std::u16string filter) {
    std::replace(filter.begin(), filter.end(), u'|', u'\0');
    filter.push_back(u'\0');
    return filter;
}

} // namespace

INT_PTR CFileDialog::DoModal() {
    HWND hOwner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (hOwner == nullptr) {
        hOwner = ::GetActiveWindow();
    }
    std::u16string path(kPathRoom, u'\0');
    // Copying at most kPathRoom - 1 characters leaves a zero after the name, which the dialog
    // needs to find its end.
    std::copy_n(m_fileName.begin(), std::min(m_fileName.size(), kPathRoom - 1), path.begin());
    const std::u16string filter = DialogFilter(m_filter);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = m_filter.empty() ? nullptr : Wide(filter);
    ofn.nFilterIndex = static_cast<DWORD>(m_nFilterIndex);
    ofn.lpstrFile = Wide(path);
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrDefExt = m_defExt.empty() ? nullptr : Wide(m_defExt);
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (m_bOpen != FALSE ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    const BOOL bChosen = m_bOpen != FALSE ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
    if (bChosen == FALSE) {
        return IDCANCEL;
    }
    // The string still has its full 32768 characters here. Cutting at the first zero leaves the
    // path alone: 8 characters for "C:\a.txt".
    path.resize(path.find(u'\0'));
    m_path = std::move(path);
    m_nFilterIndex = static_cast<int>(ofn.nFilterIndex);
    return IDOK;
}
