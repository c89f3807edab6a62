#include "transfer/RxReader.h"

CRxReader::CRxReader(std::size_t nQueueReports) : m_queue(nQueueReports) {}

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

// Runs on the reader thread: one blocking read of one report at a time, each queued for the
// owner, so the reader is back at the node at once whatever the owner does.
UINT CRxReader::ReaderThreadProc(LPVOID pParam) {
    auto* pReader = static_cast<CRxReader*>(pParam);
    DataReport report{};
    while (pReader->m_bRunning) {
        const ReportReadResult result = ReadReport(pReader->m_hRxDevice, report, pReader->m_wake);
        if (result == ReportReadResult::Read) {
            if (pReader->m_queue.Push(report) == CRxQueue::PushResult::QueuedNotify) {
                pReader->m_notices.fnQueued();
            }
        } else if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the owner ends the connection.
            pReader->m_notices.fnGone();
            break;
        }
    }
    return 100;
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
