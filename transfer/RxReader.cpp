#include "transfer/RxReader.h"

#include "transfer/ReaderPacing.h"

#include <algorithm>
#include <poll.h>
#include <span>

namespace {

// The most reports a wake-up takes before it queues them: twice what the node holds, and
// never more than the queue holds.
constexpr std::size_t kBatchReports = 128;
} // namespace

CRxReader::CRxReader(std::size_t nQueueReports, std::chrono::milliseconds pause)
    : m_pause(pause), m_nBatchReports(std::min(kBatchReports, nQueueReports)),
      m_queue(nQueueReports) {}

bool CRxReader::Start(HANDLE hRxDevice, Notices notices) {
    Stop();
    m_hRxDevice = hRxDevice;
    m_notices = std::move(notices);
    m_wake.Reset();
    m_queue.Open();
    m_bRunning = true;
    m_pThread = AfxBeginThread(&CRxReader::ReaderThreadProc, this);
    if (!m_pThread) {
        m_bRunning = false;
        return false;
    }
    return true;
}

// Runs on the reader thread: a blocking read of one report, then, with a pause, every
// report the node holds and, while they come no faster than a real bridge sends them
// (CReaderPacing), the pause; each wake-up's reports are queued for the owner, so the
// reader is back at the node at once whatever the owner does.
UINT CRxReader::ReaderThreadProc(LPVOID pParam) {
    auto* pReader = static_cast<CRxReader*>(pParam);
    DataReport report{};
    std::vector<DataReport> batch;
    batch.reserve(pReader->m_nBatchReports);
    const bool bSocket = pReader->m_pause.count() > 0 && IsSocketHandle(pReader->m_hRxDevice);
    CReaderPacing pacing(pReader->m_pause, CReaderPacing::Clock::now());
    while (pReader->m_bRunning) {
        ReportReadResult result = ReadReport(pReader->m_hRxDevice, report, pReader->m_wake);
        batch.clear();
        if (result == ReportReadResult::Read) {
            batch.push_back(report);
        }
        while (result == ReportReadResult::Read && pReader->m_pause.count() > 0 &&
               batch.size() < pReader->m_nBatchReports) {
            const std::size_t nBefore = batch.size();
            batch.resize(pReader->m_nBatchReports);
            const WaitingReports waiting = ReadWaitingReports(
                pReader->m_hRxDevice, std::span(batch).subspan(nBefore), pReader->m_wake, bSocket);
            batch.resize(nBefore + waiting.nRead);
            result = waiting.result;
        }
        pReader->QueueBatch(batch);
        if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the owner ends the connection.
            pReader->m_notices.fnGone();
            break;
        }
        if (pacing.AfterBatch(batch.size(), CReaderPacing::Clock::now())) {
            // A Stop cuts the pause short.
            pollfd wake{pReader->m_wake.Fd(), POLLIN, 0};
            ::poll(&wake, 1, static_cast<int>(pReader->m_pause.count()));
        }
    }
    return 100;
}

// The owner is told once, after the whole batch, so that it wakes once. That cannot hold a
// push up: an owner waiting to be told left the queue empty, and a batch fits in the queue.
void CRxReader::QueueBatch(const std::vector<DataReport>& batch) {
    bool bTell = false;
    for (const DataReport& queued : batch) {
        bTell = m_queue.Push(queued) == CRxQueue::PushResult::QueuedNotify || bTell;
    }
    if (bTell) {
        m_notices.fnQueued();
    }
}

void CRxReader::Stop() {
    if (!m_pThread) {
        return;
    }
    // The reader waits for nothing of the owner's: it leaves its read when woken and a
    // wait for room in the queue when the queue closes, so joining it is short.
    m_bRunning = false;
    m_wake.Signal();
    m_queue.Close();
    m_pThread.reset();
}
