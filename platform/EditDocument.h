#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

class CWnd;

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

    // On the UI thread, after Build: puts the document into the edit, which then shows
    // text, the very characters built, as SetWindowText(text) would have shown them. The
    // data exchange takes the edit and text as holding the same text from then on. Where
    // the edit takes a long text a piece at a time, fnBetween runs between two pieces; it
    // may dispatch messages, as long as no user input reaches the edit (disable it), and
    // nothing but this call changes or reads the edit's text meanwhile. False when
    // fnBetween returned false: the edit then holds the first part of text.
    bool Show(CWnd& edit, const std::u16string& text, const std::function<bool()>& fnBetween);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
