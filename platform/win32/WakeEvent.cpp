/*
 * Wraps a Win32 event that wakes a waiting thread; a wait does not clear it, so Reset has to come
 * before a wait that should block again.
 */
#include "platform/WakeEvent.h"

#include <stdexcept>

namespace {

HANDLE NewEvent() {
    // Manual reset: it stays signalled for every wait until Reset.
    const HANDLE hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (hEvent == nullptr) {
        throw std::runtime_error("CreateEventW failed");
    }
    return hEvent;
}

} // namespace

CWakeEvent::CWakeEvent() : m_hEvent(NewEvent()) {}

CWakeEvent::~CWakeEvent() {
    ::CloseHandle(m_hEvent);
}

void CWakeEvent::Signal() {
    ::SetEvent(m_hEvent);
}

void CWakeEvent::Reset() {
    ::ResetEvent(m_hEvent);
}

bool WaitForWake(const CWakeEvent& wake, int nTimeoutMs) {
    // A negative time waits without limit; 0 only tests the event.
    const DWORD dwTimeout = nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs);
    return ::WaitForSingleObject(wake.Handle(), dwTimeout) == WAIT_OBJECT_0;
}
