#include "transfer/TxSender.h"

#include "platform/BusyScope.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

// A long text shows how far it has got once it has taken this long.
constexpr std::chrono::milliseconds kProgressAfter{500};

// The payload bytes of the reports, as the bridge takes them: at most 31 a report.
std::uint64_t PayloadBytes(std::span<const DataReport> reports) {
    std::uint64_t nBytes = 0;
    for (const DataReport& report : reports) {
        nBytes += std::min<std::size_t>(report[1], kMaxPayload);
    }
    return nBytes;
}

// What a finished write means for the text.

CTxSender::Result ResultOf(CReportWriter::Status status) {
    switch (status) {
    case CReportWriter::Status::Done:
        return CTxSender::Result::Sent;
    case CReportWriter::Status::Gone:
        return CTxSender::Result::Gone;
    case CReportWriter::Status::Failed:
        return CTxSender::Result::Failed;
    default:
        return CTxSender::Result::Stopped;
    }
}

} // namespace

// A text of megabytes takes tens of milliseconds to convert, so the owner's thread goes on
// waiting (and working) meanwhile.
std::optional<OutputReports> CTxSender::Convert(const std::u16string& text) {
    const CBusyScope busy(m_bBusy);
    std::optional<OutputReports> converted;
    std::atomic<bool> bDone{false};
    try {
        const std::jthread converter([&] {
            // Out of memory, converted stays empty.
            try {
                converted = BuildOutputReports(text);
            } catch (const std::bad_alloc&) {
            } catch (const std::length_error&) {
            }
            bDone.store(true, std::memory_order_release);
            m_waiting.fnWake();
        });
        // At least one round, however quick the conversion: the converter's wake-up is
        // then waiting, so the round does not sleep.
        do {
            m_waiting.fnWait();
        } while (!bDone.load(std::memory_order_acquire));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    return converted;
}

CTxSender::Result CTxSender::Send(HANDLE hTxDevice, const std::vector<DataReport>& reports,
                                  const SendHooks& hooks) {
    const CBusyScope busy(m_bBusy);
    CReportWriter writer(m_waiting.fnWake);
    return Stream(writer, hTxDevice, reports, &hooks);
}

CTxSender::Result CTxSender::SendAll(HANDLE hTxDevice, const std::vector<DataReport>& reports) {
    const CBusyScope busy(m_bBusy);
    if (!m_pStreamWriter || m_pStreamWriter->IsCancelled()) {
        m_pStreamWriter.reset();
        m_pStreamWriter = std::make_unique<CReportWriter>(m_waiting.fnWake);
    }
    return Stream(*m_pStreamWriter, hTxDevice, reports, nullptr);
}

void CTxSender::Cancel() {
    if (m_pWriter != nullptr) {
        m_pWriter->Cancel();
    }
}

std::uint64_t CTxSender::PayloadBytesWritten() const {
    if (m_pWriter == nullptr) {
        return m_nPayloadWritten;
    }
    return m_nPayloadWritten + PayloadBytes(m_sending.first(m_pWriter->Written()));
}

// The writer wakes the wait when the text ends, so nothing spins; in between, the owner's
// waits return on their own often enough to show progress.
CTxSender::Result CTxSender::Stream(CReportWriter& writer, HANDLE hTxDevice,
                                    const std::vector<DataReport>& reports,
                                    const SendHooks* pHooks) {
    if (pHooks != nullptr && !pHooks->fnGoOn()) {
        return Result::Stopped;
    }
    if (reports.empty()) {
        return Result::Sent;
    }
    m_pWriter = &writer;
    m_sending = reports;
    writer.StartAll(hTxDevice, reports, pHooks != nullptr ? pHooks->fnStarted : nullptr);
    const auto started = std::chrono::steady_clock::now();
    std::size_t nShownPercent = 0;
    CReportWriter::Status status = CReportWriter::Status::InProgress;
    for (;;) {
        DWORD nCount = 0;
        status = writer.Poll(nCount);
        if (status != CReportWriter::Status::InProgress) {
            break;
        }
        if (pHooks != nullptr) {
            if (!pHooks->fnGoOn()) {
                writer.Cancel();
                continue;
            }
            const std::size_t nPercent = writer.Written() * 100 / reports.size();
            if (nPercent != nShownPercent &&
                std::chrono::steady_clock::now() - started > kProgressAfter) {
                nShownPercent = nPercent;
                pHooks->fnProgress(nPercent);
            }
        }
        m_waiting.fnWait();
    }
    m_nPayloadWritten += PayloadBytes(m_sending.first(writer.Written()));
    m_pWriter = nullptr;
    m_sending = {};
    return ResultOf(status);
}
