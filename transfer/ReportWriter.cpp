#include "transfer/ReportWriter.h"

namespace {

CReportWriter::Status StatusOf(ReportWriteResult result) {
    switch (result) {
    case ReportWriteResult::Written:
        return CReportWriter::Status::Done;
    case ReportWriteResult::Cancelled:
        return CReportWriter::Status::Cancelled;
    case ReportWriteResult::Gone:
        return CReportWriter::Status::Gone;
    case ReportWriteResult::Failed:
        break;
    }
    return CReportWriter::Status::Failed;
}

} // namespace

CReportWriter::CReportWriter(std::function<void()> fnFinished)
    : m_fnFinished(std::move(fnFinished)), m_thread([this] { Run(); }) {}

CReportWriter::~CReportWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_cancel.Signal();
    m_changed.notify_all();
    m_thread.join();
}

void CReportWriter::Start(HANDLE hDevice, const DataReport& report) {
    StartAll(hDevice, std::span(&report, 1));
}

void CReportWriter::StartAll(HANDLE hDevice, std::span<const DataReport> reports,
                             std::function<void(const DataReport&)> fnStarting) {
    {
        const std::lock_guard lock(m_mutex);
        m_hDevice = hDevice;
        m_reports.assign(reports.begin(), reports.end());
        m_fnStarting = std::move(fnStarting);
        m_nWritten.store(0, std::memory_order_relaxed);
        m_pending = true;
        m_status = Status::InProgress;
    }
    m_changed.notify_all();
}

CReportWriter::Status CReportWriter::Poll() {
    const std::lock_guard lock(m_mutex);
    return m_status;
}

bool CReportWriter::IsCancelled() {
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void CReportWriter::Cancel() {
    std::unique_lock lock(m_mutex);
    m_cancelled = true;
    m_bCancelling = true;
    m_cancel.Signal();
    m_changed.wait(lock, [this] { return !m_writing; });
    if (m_pending) {
        m_pending = false;
        m_status = Status::Cancelled;
    }
}

// Runs on the writer thread.
void CReportWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || m_pending; });
        if (m_quit) {
            return;
        }
        if (m_cancelled) {
            m_pending = false;
            m_status = Status::Cancelled;
            continue;
        }
        m_writing = true;
        const HANDLE hDevice = m_hDevice;
        const bool bMessages = IsMessageHandle(hDevice);
        lock.unlock();
        // One write at a time: the reports stay as they are while this thread writes them
        // without the lock. A Cancel ends them between two reports as well as in a wait.
        Status status = Status::Done;
        for (const DataReport& report : m_reports) {
            if (m_bCancelling.load()) {
                status = Status::Cancelled;
                break;
            }
            if (m_fnStarting) {
                m_fnStarting(report);
            }
            status = StatusOf(WriteReport(hDevice, report, m_cancel, bMessages));
            if (status != Status::Done) {
                break;
            }
            m_nWritten.fetch_add(1, std::memory_order_relaxed);
        }
        lock.lock();
        m_writing = false;
        if (m_pending) {
            m_pending = false;
            m_status = status;
        }
        m_changed.notify_all();
        if (m_fnFinished) {
            m_fnFinished();
        }
    }
}
