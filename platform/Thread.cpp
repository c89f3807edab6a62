#include "platform/Thread.h"

#include <system_error>

namespace {
thread_local std::shared_ptr<CSendLine> t_sendLine;
} // namespace

void CSendLine::Refuse() {
    {
        const std::lock_guard lock(m_mutex);
        m_refused = true;
    }
    m_changed.notify_all();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_thread([line = m_sendLine, pfnThreadProc, pParam] {
          t_sendLine = line;
          pfnThreadProc(pParam);
          t_sendLine.reset();
      }) {}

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

std::shared_ptr<CSendLine> CurrentSendLine() {
    if (!t_sendLine) {
        t_sendLine = std::make_shared<CSendLine>();
    }
    return t_sendLine;
}
