// FormatTxLines over any lines (the fuzz text cut at its line feeds): the text must be
// each token upper-cased and followed by a space, with "\r\n" after every 16th, and no
// longer than TxTextLengthBound promises. The tokens are worked out here on their own,
// and the builder fed line by line, its text taken in pieces, must give the same text.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzText.h"
#include "transfer/HexToken.h"
#include "transfer/NextToken.h"
#include "transfer/TxLines.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kTokensPerLine = 16;

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> vLines;
    std::size_t nStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            vLines.emplace_back(text.substr(nStart, i - nStart));
            nStart = i + 1;
        }
    }
    return vLines;
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsTxWhitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsTxWhitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The runs between spaces and tabs, trimmed, without the empty ones; a line of
// whitespace alone is one empty token, and an empty line none.
void AppendTokens(std::u16string_view line, std::vector<std::u16string>& vTokens) {
    if (line.empty()) {
        return;
    }
    const std::size_t nBefore = vTokens.size();
    std::size_t nStart = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == u' ' || line[i] == u'\t') {
            const std::u16string_view token = Trim(line.substr(nStart, i - nStart));
            if (!token.empty()) {
                vTokens.emplace_back(token);
            }
            nStart = i + 1;
        }
    }
    if (vTokens.size() == nBefore) {
        vTokens.emplace_back();
    }
}

void CheckLayout(std::u16string_view text, const std::vector<std::u16string>& vTokens) {
    std::size_t nAt = 0;
    for (std::size_t i = 0; i < vTokens.size(); ++i) {
        std::u16string expected;
        AppendUpperCaseAscii(expected, vTokens[i]);
        expected += u' ';
        if (i % kTokensPerLine == kTokensPerLine - 1) {
            expected += u"\r\n";
        }
        Require(text.substr(nAt, expected.size()) == expected,
                "each token upper-cased, a space, and a line end after every 16th");
        nAt += expected.size();
    }
    Require(nAt == text.size(), "nothing but the tokens");
}

// Fed line by line, with the text taken after every line of odd length.
std::u16string BuildInPieces(const std::vector<std::u16string>& vLines) {
    CTxLinesBuilder builder;
    std::u16string joined;
    for (const std::u16string& line : vLines) {
        builder.AddLine(line);
        if (line.size() % 2 == 1) {
            joined += builder.TakeText();
            Require(builder.Text().empty(), "taking the text leaves none");
        }
    }
    return joined + builder.TakeText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::u16string> vLines = SplitLines(FuzzText(std::span(pData, nSize)));
    std::vector<std::u16string> vTokens;
    std::size_t nInputLength = 0;
    for (const std::u16string& line : vLines) {
        AppendTokens(line, vTokens);
        nInputLength += line.size() + 1;
    }

    const std::u16string text = FormatTxLines(vLines);
    CheckLayout(text, vTokens);
    Require(text.size() <= TxTextLengthBound(nInputLength), "the length bound holds");
    Require(BuildInPieces(vLines) == text, "pieces taken one after the other join up");
    return 0;
}
