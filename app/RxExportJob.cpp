/*
 * Runs the work on a thread that the constructor starts, while the UI thread polls its progress.
 */
#include "app/RxExportJob.h"

#include "platform/Messages.h"

CRxExportJob::CRxExportJob(CLineStoreSnapshot lines, Work work)
    : m_lines(std::move(lines)), m_work(std::move(work)),
      m_thread([this](const std::stop_token& stop) {
          // Runs on the job's thread.
          m_work(m_lines, m_linesDone, stop);
          // Stored before the wake-up, so the woken UI thread finds the job done.
          m_bDone.store(true, std::memory_order_release);
          WakeUiThread();
      }) {}

int CRxExportJob::Percent() const {
    const std::size_t total = m_lines.Count();
    return total == 0 ? 100
                      : static_cast<int>(m_linesDone.load(std::memory_order_relaxed) * 100 / total);
}
