/*
 * Reads the RX list through one static CListBox, attached anew on every call, so a reference kept
 * from one dialog follows later calls to another.
 */
#include "tests/gui/RxListText.h"

#include "app/TavrinDlg.h"

#include "platform/ListBox.h"

CListBox& RxList(CDialog& dlg) {
    static CListBox list;
    list.Attach(dlg.GetDlgItemWidget(IDC_LIST_RX));
    return list;
}

std::vector<std::u16string> RxLines(CTavrinDlg& dlg) {
    std::vector<std::u16string> lines(static_cast<std::size_t>(RxList(dlg).GetCount()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RxList(dlg).GetText(static_cast<int>(i), lines[i]);
    }
    return lines;
}
