#include "tools/bridge-tty/TtyReader.h"

#include "platform/InputBuffers.h"
#include "tools/bridge-tty/StreamPacing.h"
#include "transfer/OverrunWatch.h"
#include "transfer/RxFormat.h"
#include "transfer/TakeWaitingReports.h"

#include <algorithm>

namespace {

// The most reports a wake-up takes before it hands them on: twice what the node holds.
constexpr std::size_t kBatchReports = 128;

} // namespace

bool CTtyReader::Start(HANDLE hRxDevice, Notices notices) {
    Stop();
    m_hRxDevice = hRxDevice;
    m_notices = std::move(notices);
    m_wake.Reset();
    m_nOverruns = 0;
    m_bProgramWrote = false;
    m_bInPause = false;
    m_bRunning = true;
    m_pThread = AfxBeginThread(&CTtyReader::ReaderThreadProc, this);
    if (!m_pThread) {
        m_bRunning = false;
        return false;
    }
    return true;
}

void CTtyReader::Stop() {
    if (!m_pThread) {
        return;
    }
    m_bRunning = false;
    m_wake.Signal();
    m_pThread.reset();
}

// The reader sees the flag before it pauses, or this sees that it pauses: either way no
// pause runs its course after the program wrote.
void CTtyReader::ProgramWrote() {
    m_bProgramWrote = true;
    if (m_bInPause) {
        m_wake.Signal();
    }
}

UINT CTtyReader::ReaderThreadProc(LPVOID pParam) {
    static_cast<CTtyReader*>(pParam)->Run();
    return 0;
}

// A blocking read of one report, then every report the node holds, handed on at once. In
// a steady stream the reader then pauses, and after the pause takes what came meanwhile
// before any wait; a pause that found nothing ends the stream, and so does a write of the
// program's, and the next report is waited for again. Each run of reports taken before the
// handle is found empty again is watched for a full buffer. The wake event ends a read or a
// pause for a Stop or for the program's write; it is reset for the second, and a Stop
// clears m_bRunning before it signals, so that a reset never hides a Stop.
void CTtyReader::Run() {
    SetCurrentThreadName(kThreadName);
    const bool bMessages = IsMessageHandle(m_hRxDevice);
    CStreamPacing pacing(m_pause);
    COverrunWatch watch(InputBufferReports(m_hRxDevice));
    std::vector<DataReport> batch;
    batch.reserve(kBatchReports);
    std::vector<std::uint8_t> vBytes;
    vBytes.reserve(kBatchReports * kMaxPayload);
    DataReport report{};
    while (m_bRunning) {
        if (m_bProgramWrote.exchange(false)) {
            pacing.ProgramWrote();
        }
        batch.clear();
        ReportReadResult result = ReportReadResult::TimedOut;
        if (pacing.IsPausing()) {
            result = TakeWaiting(batch, bMessages, watch);
        } else {
            result = ReadReport(m_hRxDevice, report, m_wake);
            if (result == ReportReadResult::Woken) {
                m_wake.Reset();
                continue;
            }
            if (result == ReportReadResult::Read) {
                batch.push_back(report);
                // The handle was found empty before this read, unless a batch's worth ended
                // the last take; either way the run goes on from there.
                watch.Took(1, false);
                result = TakeWaiting(batch, bMessages, watch);
            }
        }
        HandOn(batch, vBytes);
        if (result == ReportReadResult::Gone) {
            // Reading again would only fail again; the owner ends the connection.
            m_notices.fnGone();
            return;
        }
        const std::chrono::milliseconds pause =
            pacing.AfterWakeUp(batch.size(), CStreamPacing::Clock::now());
        if (pause.count() > 0) {
            m_bInPause = true;
            if (!m_bProgramWrote && WaitForWake(m_wake, static_cast<int>(pause.count()))) {
                m_wake.Reset();
            }
            m_bInPause = false;
        }
    }
}

ReportReadResult CTtyReader::TakeWaiting(std::vector<DataReport>& batch, bool bMessages,
                                         COverrunWatch& watch) {
    const std::uint64_t nOverrunsBefore = watch.Overruns();
    const ReportReadResult result =
        TakeWaitingReports(m_hRxDevice, batch, kBatchReports, m_wake, bMessages, watch);
    m_nOverruns = watch.Overruns();
    if (watch.Overruns() != nOverrunsBefore) {
        m_notices.fnOverrun();
    }
    return result;
}

void CTtyReader::HandOn(const std::vector<DataReport>& batch, std::vector<std::uint8_t>& vBytes) {
    if (batch.empty()) {
        return;
    }
    vBytes.clear();
    for (const DataReport& taken : batch) {
        const std::span<const std::uint8_t> payload = RxPayloadOf(taken);
        vBytes.insert(vBytes.end(), payload.begin(), payload.end());
    }
    m_notices.fnBytes(vBytes);
}
