#include "transfer/NextToken.h"

#include <cstddef>

namespace {

void TrimLeading(std::u16string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && IsTxWhitespace(text[n])) {
        ++n;
    }
    text.remove_prefix(n);
}

void TrimTrailing(std::u16string_view& text) {
    std::size_t n = text.size();
    while (n > 0 && IsTxWhitespace(text[n - 1])) {
        --n;
    }
    text = text.substr(0, n);
}

} // namespace

bool IsTxWhitespace(char16_t c) {
    if (c <= 0x00FF) {
        return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x00A0;
    }
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string_view NextToken(std::u16string_view& source) {
    // After the first call the end of source is already trimmed, so this stops at once:
    // the trimming stays linear over a whole text.
    TrimLeading(source);
    TrimTrailing(source);

    // A plain loop: find_first_of over char16_t searches the set through char_traits for
    // every character and is several times slower.
    std::size_t cut = 0;
    while (cut < source.size() && source[cut] != u' ' && source[cut] != u'\t') {
        ++cut;
    }
    if (cut == source.size()) {
        const std::u16string_view token = source;
        source = source.substr(source.size());
        return token;
    }
    std::u16string_view token = source.substr(0, cut);
    TrimTrailing(token);
    source.remove_prefix(cut + 1);
    TrimLeading(source);
    return token;
}
