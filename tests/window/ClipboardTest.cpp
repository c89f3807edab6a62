/*
 * Puts text on the real Windows clipboard through SetClipboardText, then reads it back with the
 * Win32 calls and compares. Each case pairs an input with the text expected there, and a further
 * test sets two texts in turn. The clipboard is shared by the whole desktop session, so another
 * program using it meanwhile can change the outcome.
 */
#include "platform/Clipboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

std::u16string ClipboardUnicodeText() {
    std::u16string text;
    // The returned text matches no case, so a clipboard that cannot be opened shows up as a failed
    // comparison.
    if (::OpenClipboard(nullptr) == FALSE) {
        return u"(clipboard not open)";
    }
    // The clipboard owns this handle: the text is copied out and the handle unlocked, not freed.
    if (HANDLE hData = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const char16_t*>(::GlobalLock(hData));
        ::GlobalUnlock(hData);
    }
    ::CloseClipboard();
    return text;
}

struct ClipboardCase {
    const char* name;
    std::u16string text;
    std::u16string onClipboard;
};

void PrintTo(const ClipboardCase& param, std::ostream* os) {
    *os << param.name;
}

class ClipboardTest : public testing::TestWithParam<ClipboardCase> {};

TEST_P(ClipboardTest, PutsTheTextAsUnicodeText) {
    SetClipboardText(GetParam().text);
    EXPECT_EQ(ClipboardUnicodeText(), GetParam().onClipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardTest,
    testing::Values(
        ClipboardCase{"OneLine", u"00 1F A0 FF ", u"00 1F A0 FF "},
        // Lines end with CR LF there, as Windows programs paste them.
        ClipboardCase{"LinesAsTheListJoinsThem", u"00 01 \n02 03 \n", u"00 01 \r\n02 03 \r\n"},
        ClipboardCase{"LineEndsAlreadyCrLf", u"\n\r\nA\r\n\n", u"\r\n\r\nA\r\n\r\n"},
        ClipboardCase{"BeyondLatin1", u"\u00C4\u20AC\U0001F600", u"\u00C4\u20AC\U0001F600"},
        ClipboardCase{"Empty", u"", u""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ClipboardReplaceTest, ReplacesWhatWasThere) {
    SetClipboardText(u"first");
    SetClipboardText(u"second");
    EXPECT_EQ(ClipboardUnicodeText(), u"second");
}

} // namespace
