/*
 * Peels tokens off each line with NextToken and appends them to one string. The token count
 * outlives both the line and TakeText, so row breaks fall alike however the input is split.
 */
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
        // Tested before the count goes up: counts 15 and 31, the 16th and 32nd tokens, get the
        // break.
        if (m_count % kTokensPerLine == kTokensPerLine - 1) {
            m_text += u"\r\n";
        }
        ++m_count;
    }
}

void CTxLinesBuilder::Reserve(std::size_t inputLength) {
    m_text.reserve(m_text.size() + TxTextLengthBound(inputLength));
}

std::u16string CTxLinesBuilder::TakeText() {
    std::u16string text = std::move(m_text);
    // A moved-from string holds unspecified text, so it is emptied before the next AddLine.
    m_text.clear();
    return text;
}

std::size_t TxTextLengthBound(std::size_t inputLength) {
    // For 64 characters: 64 + 2 * (2 + 1) = 70.
    return inputLength + 2 * (inputLength / 32 + 1);
}

std::u16string FormatTxLines(std::span<const std::u16string> lines) {
    std::size_t inputLength = 0;
    for (const std::u16string& line : lines) {
        inputLength += line.size() + 1;
    }
    CTxLinesBuilder builder;
    builder.Reserve(inputLength);
    for (const std::u16string& line : lines) {
        builder.AddLine(line);
    }
    return builder.TakeText();
}
