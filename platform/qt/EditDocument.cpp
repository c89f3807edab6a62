#include "platform/EditDocument.h"

#include "platform/Wnd.h"
#include "platform/qt/EditTextMemo.h"

#include <QCoreApplication>
#include <QFont>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>

namespace {

// How many characters go into the document at a time: between two pieces the builder
// looks whether it should stop.
constexpr std::size_t kPieceLength = std::size_t{1} << 20;

// Where the piece of text starting at begin should end: after a line feed, so that a CR LF
// pair is never cut in two, or at the end of the text.
std::size_t PieceEnd(std::u16string_view text, std::size_t begin) {
    if (text.size() - begin <= kPieceLength) {
        return text.size();
    }
    const std::size_t lineFeed = text.find(u'\n', begin + kPieceLength);
    return lineFeed == std::u16string_view::npos ? text.size() : lineFeed + 1;
}

QString View(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

// Deletes document on a thread of Qt's pool. It leaves the UI thread's event handling
// first, so that it belongs to no thread and may go on any.
void DeleteOffTheUiThread(QTextDocument* document) {
    document->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([document] { delete document; });
}

} // namespace

struct CEditDocument::Impl {
    QFont font;
    QTextOption option;
    qreal margin = 0;
    QThread* uiThread = nullptr;
    // Owned by the builder's thread while Build runs, by the UI thread afterwards.
    std::unique_ptr<QTextDocument> document;
    // The built text's, for the data exchange.
    std::size_t fingerprint = 0;
};

CEditDocument::CEditDocument(const CWnd& edit) : m_impl(std::make_unique<Impl>()) {
    m_impl->uiThread = QThread::currentThread();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit.GetWidget())) {
        m_impl->font = plain->document()->defaultFont();
        m_impl->option = plain->document()->defaultTextOption();
        m_impl->margin = plain->document()->documentMargin();
    }
}

CEditDocument::~CEditDocument() = default;

// Runs on the loading thread. The document is made here, so that it belongs to this
// thread while it is filled, and is pushed over to the UI thread once it is complete.
bool CEditDocument::Build(std::u16string_view text, std::stop_token stop) {
    auto document = std::make_unique<QTextDocument>();
    // Laid out as the edit's own document, so that it looks the same and putting it in
    // place does not lay it out again.
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(m_impl->font);
    document->setDefaultTextOption(m_impl->option);
    document->setDocumentMargin(m_impl->margin);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));

    QTextCursor cursor(document.get());
    for (std::size_t begin = 0; begin < text.size();) {
        if (stop.stop_requested()) {
            return false;
        }
        const std::size_t end = PieceEnd(text, begin);
        const QTextBlock first = cursor.block();
        // As setPlainText would: CR LF, a line feed alone and a carriage return alone
        // each end a block.
        cursor.insertText(View(text.substr(begin, end - begin)));
        // The edit gives every block a line layout when the document comes in; making
        // them here spares the UI thread that.
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            block.layout();
        }
        begin = end;
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    document->moveToThread(m_impl->uiThread);
    m_impl->document = std::move(document);
    m_impl->fingerprint = CEditTextMemo::Fingerprint(text);
    return true;
}

// The built document goes in at once: nothing to do between pieces.
bool CEditDocument::Show(CWnd& edit, const std::u16string& text, const std::function<bool()>&) {
    auto* plain = qobject_cast<QPlainTextEdit*>(edit.GetWidget());
    if (plain == nullptr || !m_impl->document) {
        edit.SetWindowText(text);
        return true;
    }
    // The edit's text control owns its document and deletes it when the next one comes:
    // a document of millions of characters then takes the UI thread about as long to
    // delete as to put in place. The one shown so far is taken from the control first, and
    // deleted on a thread of Qt's pool once nothing of the edit's refers to it.
    QTextDocument* previous = plain->document();
    QObject* control = previous->parent();
    const bool bRetire = control != nullptr && control->inherits("QWidgetTextControl");
    if (bRetire) {
        previous->setParent(nullptr);
    }
    QTextDocument* document = m_impl->document.release();
    document->setParent(control);
    plain->setDocument(document);
    CEditTextMemo::Of(*plain).Remember(text, m_impl->fingerprint);
    if (bRetire) {
        DeleteOffTheUiThread(previous);
    }
    return true;
}
