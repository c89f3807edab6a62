#pragma once

#include "platform/WinTypes.h"

#include <memory>
#include <thread>

using AFX_THREADPROC = UINT (*)(LPVOID);

// A worker thread. It runs its function at once; destroying the object waits for the
// thread to end. No thread is ever killed: a worker ends by returning.
class CWinThread {
public:
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

private:
    std::thread m_thread;
};

// Names the calling thread as top -H, perf and the debugger show it; at most 15 characters,
// and nothing where the system cannot name threads.
void SetCurrentThreadName(const char* name);

// Starts pfnThreadProc(pParam) on a new thread; null when the thread cannot be created.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
