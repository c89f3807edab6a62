#pragma once

#include <atomic>
#include <string>
#include <thread>

class CEditDocument;

// Reads a TX file, lays out its tokens as the TX box shows them and builds the box's
// document, all on a thread of its own, so the window goes on working while a large file
// loads. Destroying the loader stops the thread and waits for it.
class CTxFileLoader {
public:
    enum class State { Loading, Loaded, Failed };

    // Starts loading at once; document takes the laid-out text and must outlive the loader.
    CTxFileLoader(std::u16string path, CEditDocument& document);
    ~CTxFileLoader() = default;
    CTxFileLoader(const CTxFileLoader&) = delete;
    CTxFileLoader& operator=(const CTxFileLoader&) = delete;

    // Failed when the file could not be opened or read. The UI thread's message wait is
    // woken when the state changes.
    State GetState() const { return m_state.load(std::memory_order_acquire); }
    // Once Loaded: the TX text, its lines separated by CR LF.
    std::u16string TakeText() { return std::move(m_text); }

private:
    void Run(const std::stop_token& stop);
    void Load(const std::stop_token& stop);
    void Finish(State state);

    std::u16string m_path;
    CEditDocument& m_document;
    // Written by the loading thread before the state leaves Loading; read by the UI thread
    // only after that.
    std::u16string m_text;
    std::atomic<State> m_state{State::Loading};
    // Last, so that it is stopped and joined before the rest goes.
    std::jthread m_thread;
};
