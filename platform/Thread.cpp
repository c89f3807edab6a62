/*
 * Runs a function on a std::thread that is joined when its object goes; AfxBeginThread turns the
 * std::system_error of a failed start into null.
 */
#include "platform/Thread.h"

#include <system_error>

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_thread([pfnThreadProc, pParam] { pfnThreadProc(pParam); }) {}

CWinThread::~CWinThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) {
    try {
        return std::make_unique<CWinThread>(pfnThreadProc, pParam);
    } catch (const std::system_error&) {
        return nullptr;
    }
}
