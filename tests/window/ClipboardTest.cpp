#include "platform/Clipboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

std::u16string ClipboardUnicodeText() {
    std::u16string text;
    if (::OpenClipboard(nullptr) == FALSE) {
        return u"(clipboard not open)";
    }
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
};

void PrintTo(const ClipboardCase& param, std::ostream* os) {
    *os << param.name;
}

class ClipboardTest : public testing::TestWithParam<ClipboardCase> {};

TEST_P(ClipboardTest, PutsTheTextAsUnicodeText) {
    SetClipboardText(GetParam().text);
    EXPECT_EQ(ClipboardUnicodeText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ClipboardTest,
                         testing::Values(ClipboardCase{"OneLine", u"00 1F A0 FF "},
                                         ClipboardCase{"LinesAsTheListJoinsThem",
                                                       u"00 01 \n02 03 \n"},
                                         ClipboardCase{"BeyondLatin1", u"\u00C4\u20AC\U0001F600"},
                                         ClipboardCase{"Empty", u""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ClipboardReplaceTest, ReplacesWhatWasThere) {
    SetClipboardText(u"first");
    SetClipboardText(u"second");
    EXPECT_EQ(ClipboardUnicodeText(), u"second");
}

} // namespace
