#include "platform/EditText.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string_view>

namespace {

// The document ends each block but the last with a paragraph separator, a character no
// block's text can hold.
constexpr char16_t kBlockSeparator = u'\u2029';

// How many characters a piece holds: reading one takes about a millisecond.
constexpr int kPieceLength = 1 << 16;

// Appends the document's characters, each block separator as CR LF.
void AppendWithCrLf(std::u16string& text, const QString& raw) {
    const std::u16string_view chars(reinterpret_cast<const char16_t*>(raw.utf16()),
                                    static_cast<std::size_t>(raw.size()));
    for (std::size_t begin = 0;;) {
        const std::size_t end = chars.find(kBlockSeparator, begin);
        text.append(chars.substr(begin, end - begin));
        if (end == std::u16string_view::npos) {
            return;
        }
        text += u"\r\n";
        begin = end + 1;
    }
}

// The characters a document holds, without the separator after its last block.
int LengthOf(const QTextDocument& document) {
    return document.characterCount() - 1;
}

void StartText(std::u16string& text, const QTextDocument& document) {
    text.clear();
    text.reserve(static_cast<std::size_t>(LengthOf(document) + document.blockCount()));
}

// Whether the edit's text changed since it was made: its document edited or replaced.
class CChangeWatch {
public:
    explicit CChangeWatch(QPlainTextEdit& edit) : m_edit(edit), m_document(edit.document()) {
        m_connection = QObject::connect(m_document, &QTextDocument::contentsChanged,
                                        [this] { m_bEdited = true; });
    }
    ~CChangeWatch() { QObject::disconnect(m_connection); }
    CChangeWatch(const CChangeWatch&) = delete;
    CChangeWatch& operator=(const CChangeWatch&) = delete;

    bool Changed() const { return m_bEdited || m_document != m_edit.document(); }

private:
    QPlainTextEdit& m_edit;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_connection;
    bool m_bEdited = false;
};

} // namespace

// The raw text is read in one pass over the document's pieces, many times faster than
// block by block.
void ReadEditText(const QPlainTextEdit& edit, std::u16string& text) {
    const QTextDocument& document = *edit.document();
    StartText(text, document);
    AppendWithCrLf(text, document.toRawText());
}

bool ReadEditTextInPieces(QPlainTextEdit& edit, std::u16string& text,
                          const std::function<bool()>& fnBetween) {
    {
        const CChangeWatch watch(edit);
        QTextDocument& document = *edit.document();
        StartText(text, document);
        QTextCursor cursor(&document);
        const int length = LengthOf(document);
        for (int begin = 0; begin < length;) {
            const int end = std::min(length, begin + kPieceLength);
            cursor.setPosition(begin);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            AppendWithCrLf(text, cursor.selectedText());
            begin = end;
            if (begin < length && !fnBetween()) {
                return false;
            }
            if (watch.Changed()) {
                break;
            }
        }
        if (!watch.Changed()) {
            return true;
        }
    }
    ReadEditText(edit, text);
    return true;
}
