#include "platform/Thread.h"

#include <pthread.h>
#include <system_error>

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_thread([pfnThreadProc, pParam] { pfnThreadProc(pParam); }) {}

CWinThread::~CWinThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void SetCurrentThreadName(const char* name) {
    // A name too long is refused, and the thread keeps its old one.
    pthread_setname_np(pthread_self(), name);
}

std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) {
    try {
        return std::make_unique<CWinThread>(pfnThreadProc, pParam);
    } catch (const std::system_error&) {
        return nullptr;
    }
}
