#include "transfer/RxReader.h"

#include "platform/InputBuffers.h"

#include "transfer/NoticePacing.h"
#include "transfer/OverrunWatch.h"
#include "transfer/ReaderPacing.h"
#include "transfer/TakeWaitingReports.h"

#include <algorithm>
#include <span>

namespace {

// The most reports a wake-up takes before it queues them: twice what the node holds, and
// never more than the queue holds.
constexpr std::size_t kBatchReports = 128;
} // namespace

CRxReader::CRxReader(std::size_t nQueueReports, std::chrono::milliseconds pause,
                     std::chrono::milliseconds noticeInterval)
    : m_pause(pause), m_noticeInterval(noticeInterval),
      m_nBatchReports(std::min(kBatchReports, nQueueReports)), m_queue(nQueueReports) {}

bool CRxReader::Start(HANDLE hRxDevice, Notices notices) {
    Stop();
    m_hRxDevice = hRxDevice;
    m_notices = std::move(notices);
    m_wake.Reset();
    m_queue.Open();
    m_nOverruns = 0;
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
// (CReaderPacing), the pause, after which the reports that came meanwhile are taken before
// any wait; each wake-up's reports are queued for the owner, so the reader is back at the
// node at once whatever the owner does. With a notice interval, a notice the owner is owed
// waits for its time (CNoticePacing), and the read or the pause before it ends when it is
// due. Each run of reports taken before the handle is found empty again is watched for a
// full buffer (COverrunWatch).
UINT CRxReader::ReaderThreadProc(LPVOID pParam) {
    using Clock = CNoticePacing::Clock;
    auto* pReader = static_cast<CRxReader*>(pParam);
    SetCurrentThreadName(kReaderThreadName);
    DataReport report{};
    std::vector<DataReport> batch;
    batch.reserve(pReader->m_nBatchReports);
    const bool bMessages = pReader->m_pause.count() > 0 && IsMessageHandle(pReader->m_hRxDevice);
    CReaderPacing pacing(pReader->m_pause, Clock::now());
    CNoticePacing notice(pReader->m_noticeInterval);
    // Without a pause the reader never looks whether the handle emptied.
    COverrunWatch watch(pReader->m_pause.count() > 0 ? InputBufferReports(pReader->m_hRxDevice)
                                                     : 0);
    bool bAfterPause = false;
    while (pReader->m_bRunning) {
        batch.clear();
        ReportReadResult result = ReportReadResult::TimedOut;
        if (bAfterPause) {
            // Reports came on during the pause: they are taken without a wait for the first.
            result = pReader->TakeWaiting(batch, bMessages, watch);
        }
        if (batch.empty() && result == ReportReadResult::TimedOut) {
            result = ReadReport(pReader->m_hRxDevice, report, pReader->m_wake,
                                notice.WaitLimitMs(Clock::now()));
            if (result == ReportReadResult::TimedOut) {
                // Nothing more came before the owed notice was due.
                watch.Waited();
                pReader->Tell(notice, true);
                bAfterPause = false;
                continue;
            }
            if (result == ReportReadResult::Read) {
                batch.push_back(report);
                // The handle was found empty before this read, unless a batch's worth ended
                // the last take; either way the run goes on from there.
                watch.Took(1, false);
                if (pReader->m_pause.count() > 0) {
                    result = pReader->TakeWaiting(batch, bMessages, watch);
                }
            }
        }
        pReader->QueueBatch(batch, notice);
        if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the owner ends the connection.
            pReader->Tell(notice, true);
            pReader->m_notices.fnGone();
            break;
        }
        pReader->Tell(notice, false);
        bAfterPause = pacing.AfterBatch(batch.size(), Clock::now());
        if (bAfterPause) {
            // A Stop cuts the pause short, and so does a notice falling due.
            const int nLimitMs = notice.WaitLimitMs(Clock::now());
            const int nPauseMs = static_cast<int>(pReader->m_pause.count());
            WaitForWake(pReader->m_wake, nLimitMs < 0 ? nPauseMs : std::min(nPauseMs, nLimitMs));
        }
    }
    return 100;
}

ReportReadResult CRxReader::TakeWaiting(std::vector<DataReport>& batch, bool bMessages,
                                        COverrunWatch& watch) {
    const ReportReadResult result =
        TakeWaitingReports(m_hRxDevice, batch, m_nBatchReports, m_wake, bMessages, watch);
    m_nOverruns = watch.Overruns();
    return result;
}

// A batch fits in the queue unless the owner has yet to take what came before; then an
// owed notice goes out first, or the reader would wait for room and the owner for news. It
// also goes out before its time once the queue is half full, so that the owner takes the
// reports before the reader has to wait for room while the node fills behind it.
void CRxReader::QueueBatch(const std::vector<DataReport>& batch, CNoticePacing& notice) {
    if (m_notices.fnRead && !batch.empty()) {
        m_notices.fnRead(batch);
    }
    if (notice.IsOwed() && !m_queue.HasRoomFor(batch.size())) {
        Tell(notice, true);
    }
    for (const DataReport& queued : batch) {
        if (m_queue.Push(queued) == CRxQueue::PushResult::QueuedNotify) {
            notice.Owe();
        }
    }
    if (notice.IsOwed() && !m_queue.HasRoomFor(m_queue.Capacity() - m_queue.Capacity() / 2)) {
        Tell(notice, true);
    }
}

void CRxReader::Tell(CNoticePacing& notice, bool bForce) {
    if (notice.TellNow(CNoticePacing::Clock::now(), bForce)) {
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
