/*
 * Converts file names between UTF-16 and UTF-8, one code point at a time. Neither direction
 * reports failure: malformed input becomes U+FFFD and the conversion goes on, so a malformed name
 * does not survive a round trip.
 */
#include "platform/FileNames.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point already checked by the caller, since surrogates and values past U+10FFFF
// are not caught here. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        // The 20 bits left are split into two halves of ten: U+1F600 becomes 0xF600, then D83D
        // DE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code >> 10));
        out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// The length of the UTF-8 sequence that starts with lead, and the bits it carries; 0 when
// lead cannot start one.
std::size_t SequenceLength(unsigned char lead, char32_t& code) {
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so they
    // fall through to 0.
    if (lead >= 0xC2 && lead < 0xE0) {
        code = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        code = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF5) {
        code = lead & 0x07;
        return 4;
    }
    return 0;
}

} // namespace

std::string ToNativeFileName(std::u16string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t code = name[i];
        // The bounds test comes before the look at the next unit, so a high surrogate ending the
        // name counts as unpaired.
        if (IsHighSurrogate(code) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::u16string FromNativeFileName(std::string_view name) {
    std::u16string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t code = 0;
        const std::size_t length = SequenceLength(static_cast<unsigned char>(name[i]), code);
        // A sequence cut off by the end of the name is rejected here, which also keeps name[i + k]
        // in range.
        bool valid = length > 0 && i + length <= name.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // A length of 0 stops at the first test. E0 80 80 decodes to 0, below the 0x800 that three
        // bytes need, and is refused.
        valid = valid && code >= kLeast[length] && code <= 0x10FFFF && !IsHighSurrogate(code) &&
                !IsLowSurrogate(code);
        AppendUtf16(out, valid ? code : kReplacement);
        // After a bad sequence only its first byte is skipped, so the bytes behind it are read
        // afresh: E2 82 41 gives two U+FFFD and then "A".
        i += valid ? length : 1;
    }
    return out;
}
