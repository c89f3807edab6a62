#include "transfer/RxRecorder.h"

#include "platform/LocalTime.h"
#include "transfer/RxFormat.h"

namespace {

// Past this many reports waiting, the recording thread writes before its interval is over,
// so that a source faster than a bridge holds at most about a megabyte and a half of text.
constexpr std::size_t kEarlyWriteReports = 8192;
// A report's line is at most this long (RecordLine.h): column 137, 31 characters, "|\n".
constexpr std::size_t kMaxLineChars = 170;

} // namespace

int CRxRecorder::Start(std::u16string_view path, Format format, std::function<void(int)> fnFailed) {
    Stop();
    auto pFile = std::make_unique<CAppendFile>(path);
    if (const int error = pFile->OpenError(); error != 0) {
        return error;
    }
    m_pFile = std::move(pFile);
    m_format = format;
    m_fnFailed = std::move(fnFailed);
    m_lastReport = SteadyClock::now();
    {
        const std::lock_guard lock(m_mutex);
        m_pending.reports.clear();
        m_pending.stamps.clear();
        m_bStopping = false;
    }
    m_bRecording = true;
    m_pThread = AfxBeginThread(&CRxRecorder::RecordThreadProc, this);
    if (!m_pThread) {
        m_bRecording = false;
        m_pFile.reset();
        return kNoThread;
    }
    return 0;
}

void CRxRecorder::Stop() {
    if (!m_pThread) {
        return;
    }
    {
        // What the reader hands over from now on stays out; what it handed over before
        // is written.
        const std::lock_guard lock(m_mutex);
        m_bStopping = true;
        m_bRecording = false;
    }
    m_handedOver.notify_one();
    // The thread writes what waits, then leaves.
    m_pThread.reset();
    m_pFile.reset();
}

// Runs on the reader thread: a copy of the reports into storage that is already there, and
// two clock readings, under a lock the recording thread holds only to take them.
void CRxRecorder::Record(std::span<const DataReport> reports) {
    if (!m_bRecording.load(std::memory_order_relaxed) || reports.empty()) {
        return;
    }
    bool bEarly = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_bRecording) {
            return;
        }
        m_pending.reports.insert(m_pending.reports.end(), reports.begin(), reports.end());
        m_pending.stamps.push_back(
            {WallClock::now(), SteadyClock::now(), m_pending.reports.size()});
        bEarly = m_pending.reports.size() >= kEarlyWriteReports;
    }
    if (bEarly) {
        m_handedOver.notify_one();
    }
}

// Runs on the recording thread: every kWriteInterval, or sooner when much waits or the
// owner stops, takes what was handed over and writes it in one go. A write that fails ends
// the recording; the owner hears of it and stops it.
UINT CRxRecorder::RecordThreadProc(LPVOID pParam) {
    auto* pRecorder = static_cast<CRxRecorder*>(pParam);
    SetCurrentThreadName(kThreadName);
    Pending taken;
    std::string out;
    bool bStopping = false;
    while (!bStopping) {
        {
            std::unique_lock lock(pRecorder->m_mutex);
            pRecorder->m_handedOver.wait_for(lock, kWriteInterval, [pRecorder] {
                return pRecorder->m_bStopping ||
                       pRecorder->m_pending.reports.size() >= kEarlyWriteReports;
            });
            std::swap(taken, pRecorder->m_pending);
            bStopping = pRecorder->m_bStopping;
        }
        out.clear();
        pRecorder->AppendText(taken, out);
        taken.reports.clear();
        taken.stamps.clear();
        if (const int error = pRecorder->m_pFile->Write(out); error != 0) {
            pRecorder->m_bRecording = false;
            pRecorder->m_fnFailed(error);
            break;
        }
    }
    return 0;
}

void CRxRecorder::AppendText(const Pending& taken, std::string& out) {
    if (m_format == Format::Raw) {
        for (const DataReport& report : taken.reports) {
            const std::span<const std::uint8_t> payload = RxPayloadOf(report);
            out.append(payload.begin(), payload.end());
        }
        return;
    }
    out.reserve(taken.reports.size() * kMaxLineChars);
    std::size_t nReport = 0;
    for (const Stamp& stamp : taken.stamps) {
        const RecordTime when = TimeOf(stamp.wall);
        // The first report of a hand-over came after the last one's; the others were read
        // with it.
        std::int64_t nGapUs =
            std::chrono::duration_cast<std::chrono::microseconds>(stamp.steady - m_lastReport)
                .count();
        m_lastReport = stamp.steady;
        for (; nReport < stamp.nEnd; ++nReport) {
            AppendRecordLine(out, when, nGapUs, RxPayloadOf(taken.reports[nReport]));
            nGapUs = 0;
        }
    }
}

RecordTime CRxRecorder::TimeOf(WallClock::time_point wall) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::microseconds>(wall.time_since_epoch()).count();
    auto second = static_cast<std::time_t>(sinceEpoch / 1'000'000);
    auto nMicroseconds = sinceEpoch % 1'000'000;
    if (nMicroseconds < 0) {
        --second;
        nMicroseconds += 1'000'000;
    }
    if (second != m_cachedSecond) {
        m_cachedSecond = second;
        m_cachedLocal = LocalCalendarTime(second);
    }
    return {m_cachedLocal, static_cast<std::uint32_t>(nMicroseconds)};
}
