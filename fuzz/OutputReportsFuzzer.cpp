// BuildOutputReports over any text, checked against the tokens' bytes worked out here on
// their own: line breaks made spaces, NextToken over the whole text, ParseHexToken on
// each token. The reports must carry exactly those bytes, 1 to 31 to a report with only
// the last one partial, or, when a token does not parse, nothing but that token.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzText.h"
#include "transfer/HexToken.h"
#include "transfer/NextToken.h"
#include "transfer/OutputReports.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The parse ignores case, so the upper-casing tokens get before they are sent changes no
// value; and it stops at the first character that is not a digit.
void CheckParse(std::u16string_view token) {
    const std::optional<std::uint32_t> value = ParseHexToken(token);
    std::u16string upper;
    AppendUpperCaseAscii(upper, token);
    Require(ParseHexToken(upper) == value, "upper-casing a token keeps its value");
    Require(ParseHexToken(std::u16string(token) + u"g") == value,
            "what follows the digits is ignored");
}

// The bytes of a text's tokens, or the first token that does not parse.
struct ExpectedBytes {
    std::vector<std::uint8_t> vBytes;
    std::optional<InvalidToken> error;
};

ExpectedBytes ParseTokens(std::u16string text) {
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    ExpectedBytes expected;
    std::u16string_view source = text;
    std::size_t nPosition = 0;
    for (std::u16string_view token = NextToken(source); !token.empty(); token = NextToken(source)) {
        ++nPosition;
        CheckParse(token);
        const std::optional<std::uint32_t> value = ParseHexToken(token);
        if (!value) {
            expected.error = InvalidToken{std::u16string(token), nPosition};
            break;
        }
        expected.vBytes.push_back(static_cast<std::uint8_t>(*value & 0xFFu));
    }
    return expected;
}

void CheckReports(const std::vector<DataReport>& vReports,
                  const std::vector<std::uint8_t>& vExpected) {
    std::vector<std::uint8_t> vSent;
    for (std::size_t i = 0; i < vReports.size(); ++i) {
        const DataReport& report = vReports[i];
        const std::size_t nLength = report[1];
        Require(report[0] == 0, "byte 0 is report identifier 0");
        Require(nLength >= 1 && nLength <= kMaxPayload, "a payload holds 1 to 31 bytes");
        Require(i + 1 == vReports.size() || nLength == kMaxPayload,
                "only the last report is partial");
        Require(std::all_of(report.begin() + 2 + static_cast<std::ptrdiff_t>(nLength), report.end(),
                            [](std::uint8_t b) { return b == 0; }),
                "bytes after the payload are 0");
        vSent.insert(vSent.end(), report.begin() + 2,
                     report.begin() + 2 + static_cast<std::ptrdiff_t>(nLength));
    }
    Require(vSent == vExpected, "the payloads join up into the tokens' bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::u16string text = FuzzText(std::span(pData, nSize));
    const ExpectedBytes expected = ParseTokens(text);
    const OutputReports result = BuildOutputReports(text);

    if (expected.error) {
        Require(result.error == expected.error, "the refusal names the first bad token");
        Require(result.reports.empty(), "a refused text gives no report");
        return 0;
    }
    Require(!result.error, "a text of good tokens is not refused");
    CheckReports(result.reports, expected.vBytes);
    return 0;
}
