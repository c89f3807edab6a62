#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using AFX_THREADPROC = UINT (*)(LPVOID);

// The line on which one worker thread sends messages to the UI thread. Once refused, a
// send waiting for the UI thread gives up and later sends return at once, without their
// handler running.
class CSendLine {
public:
    void Refuse();
    bool Refused() const { return m_refused.load(); }

    std::mutex m_mutex;
    std::condition_variable m_changed;

private:
    std::atomic<bool> m_refused{false};
};

// A worker thread. It runs its function at once; destroying the object waits for the
// thread to end. No thread is ever killed: a worker ends by returning.
class CWinThread {
public:
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Makes the worker's sends to the UI thread fail from now on, so that waiting for it
    // cannot wait on the UI thread in turn.
    void RefuseSends() { m_sendLine->Refuse(); }

private:
    std::shared_ptr<CSendLine> m_sendLine = std::make_shared<CSendLine>();
    std::thread m_thread;
};

// Starts pfnThreadProc(pParam) on a new thread; null when the thread cannot be created.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);

// The send line of the calling thread.
std::shared_ptr<CSendLine> CurrentSendLine();
