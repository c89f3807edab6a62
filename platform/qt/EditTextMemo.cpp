/*
 * Remembers the length and hash of the text last exchanged with an edit, plus a flag raised by its
 * document's contentsChanged signal. Remember resets that state and Unchanged tests against it.
 * Call Remember after the text is in place, because a later insertion raises the flag.
 */
#include "platform/qt/EditTextMemo.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <functional>
#include <string_view>

CEditTextMemo& CEditTextMemo::Of(QPlainTextEdit& edit) {
    if (auto* memo = edit.findChild<CEditTextMemo*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *memo;
    }
    return *new CEditTextMemo(edit);
}

CEditTextMemo::CEditTextMemo(QPlainTextEdit& edit) : QObject(&edit), m_edit(edit) {}

void CEditTextMemo::Remember(const std::u16string& value) {
    Remember(value, Fingerprint(value));
}

void CEditTextMemo::Remember(const std::u16string& value, std::size_t nFingerprint) {
    QTextDocument* document = m_edit.document();
    // One connection per document: the old one is dropped first, or a replaced document could
    // still raise the flag.
    if (document != m_document) {
        disconnect(m_watch);
        m_document = document;
        m_watch =
            connect(document, &QTextDocument::contentsChanged, this, [this] { m_bEdited = true; });
    }
    m_bEdited = false;
    m_nLength = value.size();
    m_nFingerprint = nFingerprint;
}

bool CEditTextMemo::Unchanged(const std::u16string& value) const {
    // Cheap tests come first, so value is hashed only when its length matches.
    return !m_bEdited && m_document == m_edit.document() && value.size() == m_nLength &&
           Fingerprint(value) == m_nFingerprint;
}

// Hashing a value is many times faster than reading the edit's text.
std::size_t CEditTextMemo::Fingerprint(std::u16string_view value) {
    return std::hash<std::u16string_view>{}(value);
}
