#pragma once

#include <memory>
#include <stop_token>
#include <string_view>

class CWnd;
class QWidget;

// What a multi-line edit control shows for a text, laid out on a worker thread. Laying out
// millions of characters takes the UI thread seconds; putting a laid-out document in
// place takes it a moment. The document is built exactly as SetWindowText would build it,
// so the control looks and behaves the same either way.
class CEditDocument {
public:
    // On the UI thread: takes the edit's font and text options.
    explicit CEditDocument(const CWnd& edit);
    ~CEditDocument();
    CEditDocument(const CEditDocument&) = delete;
    CEditDocument& operator=(const CEditDocument&) = delete;

    // On a worker thread, once: lays out text, its lines separated by CR LF. Returns false,
    // keeping nothing, when stop is requested before it is done.
    bool Build(std::u16string_view text, std::stop_token stop);

    // On the UI thread, after Build: hands the document to the edit for text, which must
    // be the very characters built (the same buffer, not a copy), so that the next data
    // exchange that puts text into the edit shows the document instead of laying the text
    // out again. Call it just before that exchange, with no messages dispatched between.
    void Offer(CWnd& edit, std::u16string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Used by the data exchange: when a document was offered to the edit for exactly text,
// shows it and returns true. Any offer is used up either way.
bool ShowOfferedDocument(QWidget* edit, std::u16string_view text);
