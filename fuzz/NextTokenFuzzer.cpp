// NextToken over any text: tokens hold no separator and no whitespace at either end, the
// text between them is whitespace with at least one separator, and every call with a
// token moves on by it, so splitting a text takes at most one call per two characters.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzText.h"
#include "transfer/NextToken.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace {

bool IsSeparator(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsAllWhitespace(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), IsTxWhitespace);
}

// Where view starts within text; views that NextToken hands out must lie inside it.
std::size_t OffsetIn(std::u16string_view text, std::u16string_view view) {
    const auto offset = static_cast<std::size_t>(view.data() - text.data());
    Require(view.data() >= text.data() && offset + view.size() <= text.size(),
            "views lie inside the text");
    return offset;
}

void CheckToken(std::u16string_view token) {
    Require(std::none_of(token.begin(), token.end(), IsSeparator), "a token holds no separator");
    Require(token.empty() || (!IsTxWhitespace(token.front()) && !IsTxWhitespace(token.back())),
            "a token neither begins nor ends with whitespace");
}

void CheckGap(std::u16string_view gap, bool bBetweenTokens) {
    Require(IsAllWhitespace(gap), "only whitespace lies outside the tokens");
    if (bBetweenTokens) {
        Require(std::any_of(gap.begin(), gap.end(), IsSeparator),
                "a separator lies between two tokens");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::u16string owned = FuzzText(std::span(pData, nSize));
    const std::u16string_view text = owned;

    std::u16string_view source = text;
    std::size_t nEnd = 0; // where the last token ended
    std::size_t nTokens = 0;
    std::size_t nCalls = 0;
    while (!source.empty()) {
        const std::size_t nBefore = source.size();
        const std::u16string_view token = NextToken(source);
        ++nCalls;
        Require(nCalls <= text.size() / 2 + 1, "one call per two characters at most");
        CheckToken(token);
        if (token.empty()) {
            Require(source.empty(), "the empty token ends the text");
            break;
        }
        const std::size_t nStart = OffsetIn(text, token);
        CheckGap(text.substr(nEnd, nStart - nEnd), nTokens > 0);
        nEnd = nStart + token.size();
        ++nTokens;

        Require(source.size() + token.size() <= nBefore, "a call moves on by its token");
        if (!source.empty()) {
            Require(OffsetIn(text, source) >= nEnd + 1, "what remains starts after a separator");
            Require(!IsTxWhitespace(source.front()) && !IsTxWhitespace(source.back()),
                    "what remains is trimmed");
        }
    }
    CheckGap(text.substr(nEnd), false);
    return 0;
}
