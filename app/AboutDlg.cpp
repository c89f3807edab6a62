/*
 * Builds the dialog from its template and adds no handlers to the base's map.
 */
#include "app/AboutDlg.h"

#include "res/Resource.h"

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

const AFX_MSGMAP* CAboutDlg::GetMessageMap() const {
    static const AFX_MSGMAP map{CDialogEx::GetMessageMap(), {}};
    return &map;
}
