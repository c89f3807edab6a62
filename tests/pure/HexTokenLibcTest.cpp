// ParseHexToken against the C library's own swscanf with "%x", the reading it stands for.
// glibc parts ways with that reading on two kinds of input, and only there the C library
// is not taken as the reference:
// - a sign and a "0X" prefix with no hexadecimal digit after it: glibc reads the 0 and
//   succeeds with the value 0; the token has no digit after its prefix and does not parse;
// - a run of digits worth 2^64 or more: glibc saturates to 0xFFFFFFFF; the value is the
//   run modulo 2^32, that is the value of its last eight digits.
#include "transfer/HexToken.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

std::wstring ToWide(std::u16string_view text) {
    std::wstring wide;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            wide.push_back(
                static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            wide.push_back(static_cast<wchar_t>(c));
        }
    }
    return wide;
}

std::optional<std::uint32_t> LibcReadHex(std::u16string_view token) {
    static_assert(sizeof(unsigned int) == sizeof(std::uint32_t));
    const std::wstring wide = ToWide(token);
    unsigned int value = 0;
    if (std::swscanf(wide.c_str(), L"%x", &value) != 1) {
        return std::nullopt;
    }
    return value;
}

bool IsAsciiHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// An optional sign, then "0X" or "0x" with no hexadecimal digit after it.
bool IsBarePrefix(std::u16string_view token) {
    const std::size_t i = !token.empty() && (token[0] == u'+' || token[0] == u'-') ? 1 : 0;
    return token.size() >= i + 2 && token[i] == u'0' &&
           (token[i + 1] == u'X' || token[i + 1] == u'x') &&
           (token.size() == i + 2 || !IsAsciiHexDigit(token[i + 2]));
}

struct Tally {
    int parsed = 0;
    int refused = 0;
    int barePrefixes = 0;
};

// Compares one token whose digit runs stay below 2^64.
void ExpectSameAsLibc(const std::u16string& token, Tally& tally) {
    const std::optional<std::uint32_t> libc = LibcReadHex(token);
    if (IsBarePrefix(token)) {
        ++tally.barePrefixes;
        EXPECT_EQ(libc, std::optional<std::uint32_t>(0))
            << "glibc's reading changed: " << testing::PrintToString(token);
        EXPECT_EQ(ParseHexToken(token), std::nullopt) << testing::PrintToString(token);
        return;
    }
    ++(libc ? tally.parsed : tally.refused);
    EXPECT_EQ(ParseHexToken(token), libc) << testing::PrintToString(token);
}

// Characters the tokens are made of: signs, the prefix letters, hexadecimal digits, their
// near neighbours and non-ASCII characters that other readings take for digits or letters.
// Nothing here is whitespace that swscanf would skip in front of a token.
const std::u16string kAlphabet =
    u"+-+-00000xxXX0123456789abcdefABCDEFgGzZ.:@`/\u00A0\u00E9\u0661\uFF10\uFF21\u0130\u212A\v";
constexpr std::size_t kLongestSafeRun = 16; // sixteen hex digits stay below 2^64

std::u16string RandomToken(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> any(0, kAlphabet.size() - 1);
    const std::size_t n = length(random);
    std::u16string token;
    // A quarter of the tokens open with a prefix, so that it meets every kind of follower.
    const std::u16string openings[] = {u"0x", u"0X", u"-0x", u"+0X"};
    if (random() % 4 == 0) {
        token = openings[random() % 4];
    }
    std::size_t run = 0;
    while (token.size() < n) {
        char16_t c = kAlphabet[any(random)];
        const bool leadingWhitespace = token.empty() && c == u'\v';
        if (leadingWhitespace || (run == kLongestSafeRun && IsAsciiHexDigit(c))) {
            continue;
        }
        run = IsAsciiHexDigit(c) ? run + 1 : 0;
        token.push_back(c);
    }
    if (n > 0 && random() % 8 == 0) {
        token += u"\U0001F600"; // a surrogate pair
    }
    return token;
}

TEST(ParseHexTokenLibcTest, AgreesOnRandomTokens) {
    std::mt19937 random(20261215);
    Tally tally;
    for (int i = 0; i < 200000; ++i) {
        ExpectSameAsLibc(RandomToken(random), tally);
        if (HasFailure()) {
            break;
        }
    }
    // The generator must reach every outcome for the comparison to mean something.
    EXPECT_GT(tally.parsed, 10000);
    EXPECT_GT(tally.refused, 10000);
    EXPECT_GT(tally.barePrefixes, 1000);
}

// Every token of up to five characters drawn from a small alphabet.
TEST(ParseHexTokenLibcTest, AgreesOnEveryShortToken) {
    const std::u16string alphabet = u"+-01fFxXG\u00A0";
    std::vector<std::u16string> tokens{u""};
    Tally tally;
    for (std::size_t length = 0;; ++length) {
        for (const std::u16string& token : tokens) {
            ExpectSameAsLibc(token, tally);
        }
        if (length == 5 || HasFailure()) {
            break;
        }
        std::vector<std::u16string> longer;
        for (const std::u16string& token : tokens) {
            for (const char16_t c : alphabet) {
                longer.push_back(token + c);
            }
        }
        tokens = std::move(longer);
    }
    EXPECT_GT(tally.parsed, 1000);
    EXPECT_GT(tally.refused, 1000);
    EXPECT_GT(tally.barePrefixes, 100);
}

// Runs of 17 to 40 digits: the value is that of the last eight digits, which the C
// library reads without saturating.
TEST(ParseHexTokenLibcTest, LongRunsKeepTheirLastEightDigits) {
    const std::u16string signs[] = {u"", u"+", u"-"};
    const std::u16string prefixes[] = {u"", u"0x", u"0X"};
    const std::u16string tails[] = {u"", u"G", u"\u00A012", u"x1", u"-5"};
    const std::u16string digits = u"0123456789abcdefABCDEF";
    std::mt19937 random(4096);
    std::uniform_int_distribution<std::size_t> runLength(17, 40);
    std::uniform_int_distribution<std::size_t> digit(0, digits.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::u16string run;
        for (std::size_t n = runLength(random); run.size() < n;) {
            run.push_back(digits[digit(random)]);
        }
        const std::u16string& sign = signs[random() % 3];
        const std::u16string& prefix = prefixes[random() % 3];
        const std::u16string& tail = tails[random() % 5];
        const std::u16string token = sign + prefix + run + tail;
        const std::u16string lastEight = sign + prefix + run.substr(run.size() - 8) + tail;
        ASSERT_EQ(ParseHexToken(token), LibcReadHex(lastEight)) << testing::PrintToString(token);
    }
}

} // namespace
