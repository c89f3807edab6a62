/*
 * Turns a stretch of the source's bytes into the text the list should show for it and compares the
 * two. The count of checked lines is both the next index to read and, times 32, the position in
 * the source, so repeated calls resume where the last stopped. The first mismatch is kept as text,
 * and its presence blocks later checks.
 */
#include "tests/soak/RxListChecker.h"

#include "app/TavrinDlg.h"
#include "tests/gui/RxListText.h"
#include "tests/support/HexTokens.h"

#include <vector>

namespace {

std::string Narrow(const std::u16string& text) {
    return {text.begin(), text.end()};
}

} // namespace

CRxListChecker::CRxListChecker(CTavrinDlg& dlg, ByteSource source)
    : m_dlg(dlg), m_source(std::move(source)) {}

bool CRxListChecker::CheckCompletedLines() {
    if (!m_strProblem.empty()) {
        return false;
    }
    // The last item is still being filled, so it is left out. An empty list gives -1, which the
    // signed comparison below turns into no work.
    const int nCompleted = RxList(m_dlg).GetCount() - 1;
    while (static_cast<std::int64_t>(m_nCheckedLines) < nCompleted) {
        if (!CheckLine(static_cast<int>(m_nCheckedLines), m_nCheckedLines * kLineBytes,
                       kLineBytes)) {
            return false;
        }
        ++m_nCheckedLines;
    }
    return true;
}

bool CRxListChecker::CheckWhole(std::uint64_t nBytes) {
    if (!CheckCompletedLines()) {
        return false;
    }
    // For 70 bytes the list needs 3 items, the last with 6 bytes; for 64 also 3, the last with
    // none.
    const std::uint64_t nLines = nBytes / kLineBytes;
    const int nCount = RxList(m_dlg).GetCount();
    if (static_cast<std::uint64_t>(nCount) != nLines + 1) {
        m_strProblem = "the list has " + std::to_string(nCount) + " items, not " +
                       std::to_string(nLines + 1) + " for " + std::to_string(nBytes) + " bytes";
        return false;
    }
    return CheckLine(nCount - 1, nLines * kLineBytes, nBytes % kLineBytes);
}

bool CRxListChecker::CheckLine(int nIndex, std::uint64_t nFirst, std::uint64_t nCount) {
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t i = nFirst; i < nFirst + nCount; ++i) {
        bytes.push_back(m_source(i));
    }
    const std::u16string expected = HexTokensOf(bytes);
    std::u16string shown;
    RxList(m_dlg).GetText(nIndex, shown);
    if (shown == expected) {
        return true;
    }
    m_strProblem = "line " + std::to_string(nIndex) + " (bytes from " + std::to_string(nFirst) +
                   ") shows \"" + Narrow(shown) + "\", not \"" + Narrow(expected) + "\"";
    return false;
}
