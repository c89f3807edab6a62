#pragma once

#include "platform/WinTypes.h"

#include <string>

class CWnd;

// A file dialog. The filter is given as the window system writes it, pairs of a
// description and its patterns separated by '|', for example "Text File(*.txt)|*.txt||".
class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt = nullptr,
                const char16_t* lpszFileName = nullptr, DWORD dwFlags = 0,
                const char16_t* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    // IDOK when the user chose a file, IDCANCEL otherwise.
    INT_PTR DoModal();
    std::u16string GetPathName() const { return m_path; }
    // The filter the user chose, counted from 1 in the order of the filter text.
    int GetFilterIndex() const { return m_nFilterIndex; }

private:
    BOOL m_bOpen;
    std::u16string m_defExt;
    std::u16string m_fileName;
    std::u16string m_filter;
    CWnd* m_pParentWnd;
    std::u16string m_path;
    int m_nFilterIndex = 1;
};
