#include "platform/FileDialog.h"

// What the dialog is to ask, kept until DoModal shows it the system's way.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt,
                         const char16_t* lpszFileName, DWORD, const char16_t* lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_defExt(lpszDefExt != nullptr ? lpszDefExt : u""),
      m_fileName(lpszFileName != nullptr ? lpszFileName : u""),
      m_filter(lpszFilter != nullptr ? lpszFilter : u""), m_pParentWnd(pParentWnd) {}
