#include "platform/EditText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ReadCase {
    const char* name;
    std::u16string boxText;  // as setPlainText takes it
    std::u16string expected; // as an edit control gives it
};

// Names the case in failure messages.
void PrintTo(const ReadCase& readCase, std::ostream* pOut) {
    *pOut << readCase.name;
}

// Lines of every length from 0 to 99 characters, so that the reader's pieces end inside
// lines, on line ends and right after them somewhere along the text.
std::u16string LongBoxText(const std::u16string& lineEnd) {
    std::u16string text;
    for (int line = 0; line < 6000; ++line) {
        for (int i = 0; i < line % 100; ++i) {
            text += static_cast<char16_t>(u'0' + (line + i) % 43);
        }
        text += lineEnd;
    }
    return text;
}

// The text as an edit control gives it: CR LF, a line feed alone and a carriage return
// alone each end a line.
std::u16string WithCrLf(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        }
        if (text[i] == u'\n' || text[i] == u'\r') {
            out += u"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

ReadCase Long(const char* name, const std::u16string& lineEnd) {
    const std::u16string text = LongBoxText(lineEnd);
    return {name, text, WithCrLf(text)};
}

const ReadCase kReadCases[] = {
    {"Empty", u"", u""},
    {"OneLine", u"01 02", u"01 02"},
    {"EveryLineEnd", u"01\r\n02\n\n03\r04\n", u"01\r\n02\r\n\r\n03\r\n04\r\n"},
    {"LineBreakFirst", u"\n05", u"\r\n05"},
    {"CharactersKept", u"41\u00A042\u2028\u00FF\t\v", u"41\u00A042\u2028\u00FF\t\v"},
    Long("LongLf", u"\n"),
    Long("LongCrLf", u"\r\n"),
};

class EditTextReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(EditTextReadTest, BothReadersGiveTheTextWithCrLfLineEnds) {
    const ReadCase& c = GetParam();
    QPlainTextEdit edit;
    edit.setPlainText(QString::fromStdU16String(c.boxText));

    std::u16string whole = u"left over";
    ReadEditText(edit, whole);
    EXPECT_EQ(whole, c.expected);

    std::u16string pieces = u"left over";
    int between = 0;
    EXPECT_TRUE(ReadEditTextInPieces(edit, pieces, [&] {
        ++between;
        return true;
    }));
    EXPECT_EQ(pieces, c.expected);
    if (c.expected.size() > 200'000) {
        EXPECT_GT(between, 1) << "a long text is read in pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EditTextReadTest, testing::ValuesIn(kReadCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A text long enough for several pieces.
QString LongText() {
    return QString::fromStdU16String(LongBoxText(u"\n"));
}

struct ChangeCase {
    const char* name;
    std::function<void(QPlainTextEdit&)> change;
};

void PrintTo(const ChangeCase& changeCase, std::ostream* pOut) {
    *pOut << changeCase.name;
}

const ChangeCase kChangeCases[] = {
    {"TypedAtTheStart",
     [](QPlainTextEdit& edit) {
         QTextCursor cursor(edit.document());
         cursor.insertText(QStringLiteral("AA\n"));
     }},
    {"TextReplaced", [](QPlainTextEdit& edit) { edit.setPlainText(QStringLiteral("BB\nCC")); }},
    {"DocumentReplaced",
     [](QPlainTextEdit& edit) {
         auto* document = new QTextDocument(QStringLiteral("DD\nEE"), &edit);
         document->setDocumentLayout(new QPlainTextDocumentLayout(document));
         edit.setDocument(document);
     }},
};

class EditTextChangeTest : public testing::TestWithParam<ChangeCase> {};

// What runs between two pieces may change the text; what comes out is then the text as it
// is at the end, never a mix of the two.
TEST_P(EditTextChangeTest, AChangeBetweenPiecesGivesTheTextAsItIsAtTheEnd) {
    QPlainTextEdit edit;
    edit.setPlainText(LongText());
    std::u16string text;
    int between = 0;
    EXPECT_TRUE(ReadEditTextInPieces(edit, text, [&] {
        if (++between == 1) {
            GetParam().change(edit);
        }
        return true;
    }));
    std::u16string now;
    ReadEditText(edit, now);
    EXPECT_EQ(text, now);
    EXPECT_EQ(between, 1) << "once changed, the text is read again without pausing";
}

INSTANTIATE_TEST_SUITE_P(Changes, EditTextChangeTest, testing::ValuesIn(kChangeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(EditTextTest, ReadingInPiecesStopsWhenToldTo) {
    QPlainTextEdit edit;
    edit.setPlainText(LongText());
    std::u16string text;
    int between = 0;
    EXPECT_FALSE(ReadEditTextInPieces(edit, text, [&] {
        ++between;
        return false;
    }));
    EXPECT_EQ(between, 1);
}

} // namespace
