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

struct CRxReader::ReadState {
    ReadState(const CRxReader& reader, CNoticePacing::Clock::time_point start)
        : bMessages(reader.m_pause.count() > 0 && IsMessageHandle(reader.m_hRxDevice)),
          pacing(reader.m_pause, start), notice(reader.m_noticeInterval),
          // Without a pause the reader never looks whether the handle emptied.
          watch(reader.m_pause.count() > 0 ? InputBufferReports(reader.m_hRxDevice) : 0) {
        batch.reserve(reader.m_nBatchReports);
    }

    const bool bMessages;
    CReaderPacing pacing;
    CNoticePacing notice;
    COverrunWatch watch;
    DataReport report{};
    std::vector<DataReport> batch;
    // The last wake-up ended in a pause, so reports may wait without a read for the first.
    bool bAfterPause = false;
};

UINT CRxReader::ReaderThreadProc(LPVOID pParam) {
    static_cast<CRxReader*>(pParam)->Run();
    return 100;
}

// A blocking read of one report, then, with a pause, every report the node holds and,
// while they come no faster than a real bridge sends them (CReaderPacing), the pause,
// after which the reports that came meanwhile are taken before any wait; each wake-up's
// reports are queued for the owner, so the reader is back at the node at once whatever the
// owner does. With a notice interval, a notice the owner is owed waits for its time
// (CNoticePacing), and the read or the pause before it ends when it is due. Each run of
// reports taken before the handle is found empty again is watched for a full buffer
// (COverrunWatch).
void CRxReader::Run() {
    SetCurrentThreadName(kReaderThreadName);
    ReadState state(*this, CNoticePacing::Clock::now());
    while (m_bRunning) {
        const ReportReadResult result = ReadBatch(state);
        if (result == ReportReadResult::TimedOut && state.batch.empty()) {
            // Nothing more came before the owed notice was due.
            state.watch.Waited();
            Tell(state.notice, true);
            state.bAfterPause = false;
            continue;
        }
        QueueBatch(state.batch, state.notice);
        if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the owner ends the connection.
            Tell(state.notice, true);
            m_notices.fnGone();
            return;
        }
        Tell(state.notice, false);
        PauseAfter(state);
    }
}

ReportReadResult CRxReader::ReadBatch(ReadState& state) {
    state.batch.clear();
    ReportReadResult result = ReportReadResult::TimedOut;
    if (state.bAfterPause) {
        // Reports came on during the pause: they are taken without a wait for the first.
        result = TakeWaiting(state.batch, state.bMessages, state.watch);
    }
    if (!state.batch.empty() || result != ReportReadResult::TimedOut) {
        return result;
    }
    result = ReadReport(m_hRxDevice, state.report, m_wake,
                        state.notice.WaitLimitMs(CNoticePacing::Clock::now()));
    if (result != ReportReadResult::Read) {
        return result;
    }
    state.batch.push_back(state.report);
    // The handle was found empty before this read, unless a batch's worth ended the last
    // take; either way the run goes on from there.
    state.watch.Took(1, false);
    if (m_pause.count() > 0) {
        result = TakeWaiting(state.batch, state.bMessages, state.watch);
    }
    return result;
}

void CRxReader::PauseAfter(ReadState& state) {
    state.bAfterPause = state.pacing.AfterBatch(state.batch.size(), CNoticePacing::Clock::now());
    if (!state.bAfterPause) {
        return;
    }
    // A Stop cuts the pause short, and so does a notice falling due.
    const int nLimitMs = state.notice.WaitLimitMs(CNoticePacing::Clock::now());
    const int nPauseMs = static_cast<int>(m_pause.count());
    WaitForWake(m_wake, nLimitMs < 0 ? nPauseMs : std::min(nPauseMs, nLimitMs));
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
