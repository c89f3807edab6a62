#include "transfer/TxLines.h"

#include "transfer/HexToken.h"
#include "transfer/NextToken.h"

#include <utility>

namespace {

constexpr std::size_t kTokensPerLine = 16;

} // namespace

void CTxLinesBuilder::AddLine(std::u16string_view line) {
    // The test comes before NextToken trims the line, so a line of whitespace alone
    // yields one empty token.
    while (!line.empty()) {
        AppendUpperCaseAscii(m_text, NextToken(line));
        m_text.push_back(u' ');
        if (m_count % kTokensPerLine == kTokensPerLine - 1) {
            m_text += u"\r\n";
        }
        ++m_count;
    }
}

std::u16string CTxLinesBuilder::TakeText() {
    std::u16string text = std::move(m_text);
    m_text.clear();
    return text;
}

std::u16string FormatTxLines(std::span<const std::u16string> lines) {
    CTxLinesBuilder builder;
    for (const std::u16string& line : lines) {
        builder.AddLine(line);
    }
    return builder.TakeText();
}
