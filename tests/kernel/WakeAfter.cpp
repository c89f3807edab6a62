/*
 * A thread sleeps until the timeout or the destructor's cancel and signals only on timeout. The
 * destructor joins it, so the wake event must outlive this object.
 */
#include "tests/kernel/WakeAfter.h"

CWakeAfter::CWakeAfter(CWakeEvent& wake, std::chrono::milliseconds timeout)
    : m_thread([this, &wake, timeout] {
          std::unique_lock lock(m_mutex);
          // The flag is checked before sleeping, so a cancel that comes before the thread gets
          // here is not missed.
          if (!m_cancelled.wait_for(lock, timeout, [this] { return m_bCancelled; })) {
              wake.Signal();
          }
      }) {}

CWakeAfter::~CWakeAfter() {
    {
        const std::lock_guard lock(m_mutex);
        m_bCancelled = true;
    }
    m_cancelled.notify_all();
    m_thread.join();
}
