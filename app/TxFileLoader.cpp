#include "app/TxFileLoader.h"
#include "transfer/TxLines.h"

#include "platform/EditDocument.h"
#include "platform/Messages.h"
#include "platform/StdioFile.h"

#include <new>
#include <stdexcept>

CTxFileLoader::CTxFileLoader(std::u16string path, CEditDocument& document)
    : m_path(std::move(path)), m_document(document),
      m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

// Runs on the loading thread. A file whose text cannot be held in memory fails as an
// unreadable one does: nothing may leave this thread by an exception, which would end the
// program.
void CTxFileLoader::Run(const std::stop_token& stop) {
    try {
        Load(stop);
    } catch (const std::bad_alloc&) {
        Finish(State::Failed);
    } catch (const std::length_error&) {
        Finish(State::Failed);
    }
}

// Runs on the loading thread.
void CTxFileLoader::Load(const std::stop_token& stop) {
    CStdioFile file;
    if (file.Open(m_path) == FALSE) {
        Finish(State::Failed);
        return;
    }
    // Room for the whole text at once: a large file's text is never copied as it grows.
    CTxLinesBuilder builder;
    builder.Reserve(file.GetLength());
    std::u16string strLine;
    while (file.ReadString(strLine) != FALSE) {
        if (stop.stop_requested()) {
            return;
        }
        builder.AddLine(strLine);
    }
    const bool bFailed = file.Failed();
    file.Close();
    if (bFailed) {
        Finish(State::Failed);
        return;
    }
    m_text = builder.TakeText();
    // The room made for a file of few tokens, such as one of blanks, is given back.
    if (m_text.size() < m_text.capacity() / 2) {
        m_text.shrink_to_fit();
    }
    if (!m_document.Build(m_text, stop)) {
        return;
    }
    Finish(State::Loaded);
}

// Runs on the loading thread.
void CTxFileLoader::Finish(State state) {
    m_state.store(state, std::memory_order_release);
    WakeUiThread();
}
