#include "tests/gui/RxListText.h"

#include "app/TavrinDlg.h"

#include "platform/ListBox.h"

#include <cstdio>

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

std::vector<std::u16string> ExpectedRxLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::u16string> lines{u""};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char token[4];
        std::snprintf(token, sizeof token, "%02X ", bytes[i]);
        lines.back().append(token, token + 3);
        if (i % 32 == 31) {
            lines.emplace_back();
        }
    }
    return lines;
}
