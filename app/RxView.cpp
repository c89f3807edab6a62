#include "app/TavrinDlg.h"
#include "transfer/RxFormat.h"

// Applies one input report to the RX list. The last item is the line being filled; it is
// deleted and appended again with its new text, never edited in place, and the last
// non-empty line written is selected, which scrolls it into view.
LRESULT CTavrinDlg::OnRxData(WPARAM wParam, LPARAM) {
    const auto& report = *reinterpret_cast<const DataReport*>(wParam);
    int idx = m_listRx.GetCount() - 1;
    std::u16string tail;
    m_listRx.GetText(idx, tail);
    const RxFormatResult result = FormatRxPayload(tail, RxPayloadOf(report));
    for (const std::u16string& line : result.completedLines) {
        m_listRx.DeleteString(idx);
        m_listRx.SetCurSel(m_listRx.AddString(line));
        idx = m_listRx.AddString(u"");
    }
    if (!result.tail.empty()) {
        m_listRx.DeleteString(idx);
        m_listRx.SetCurSel(m_listRx.AddString(result.tail));
    }
    return 0;
}

void CTavrinDlg::OnBnClickedClearRx() {
    m_listRx.ResetContent();
    m_listRx.AddString(u"");
}
