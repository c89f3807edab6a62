#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QTextDocument;

// What the last data exchange left in a multi-line edit and in its member, so that taking
// in an edit whose text has not changed since costs no read of a text that may run to
// millions of characters: the member is then left as it is. UI thread only.
class CEditTextMemo : public QObject {
    Q_OBJECT
public:
    // The edit's memo, made the first time it is asked for; it lives as long as the edit.
    static CEditTextMemo& Of(QPlainTextEdit& edit);

    // After an exchange in either direction: the edit and value hold the same text.
    void Remember(const std::u16string& value);
    // The same, with value's fingerprint worked out beforehand, on any thread.
    void Remember(const std::u16string& value, std::size_t nFingerprint);
    // A value changed in the program between two exchanges is told apart by this.
    static std::size_t Fingerprint(std::u16string_view value);
    // True when neither the edit's text nor value has changed since Remember.
    bool Unchanged(const std::u16string& value) const;

private:
    explicit CEditTextMemo(QPlainTextEdit& edit);

    QPlainTextEdit& m_edit;
    // The edit may be given another document; an edit of the one remembered is watched.
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_watch;
    bool m_bEdited = true;
    std::size_t m_nLength = 0;
    std::size_t m_nFingerprint = 0;
};
