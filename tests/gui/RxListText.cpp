#include "tests/gui/RxListText.h"

#include "app/TavrinDlg.h"

#include <cstdio>

std::vector<std::u16string> RxLines(CTavrinDlg& dlg) {
    std::vector<std::u16string> lines(static_cast<std::size_t>(dlg.m_listRx.GetCount()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        dlg.m_listRx.GetText(static_cast<int>(i), lines[i]);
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
