#include "transfer/TxSender.h"

#include "platform/BusyScope.h"

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

// A long text shows how far it has got once it has taken this long.
constexpr std::chrono::milliseconds kProgressAfter{500};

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
    m_pWriter = &writer;
    const auto started = std::chrono::steady_clock::now();
    std::size_t nShownPercent = 0;
    Result result = Result::Sent;
    for (std::size_t i = 0; i < reports.size() && result == Result::Sent; ++i) {
        if (!hooks.fnGoOn()) {
            result = Result::Stopped;
            break;
        }
        writer.Start(hTxDevice, reports[i]);
        hooks.fnStarted(reports[i]);
        result = ResultOf(WaitForWrite(writer));
        const std::size_t nPercent = (i + 1) * 100 / reports.size();
        if (result == Result::Sent && nPercent != nShownPercent &&
            std::chrono::steady_clock::now() - started > kProgressAfter) {
            nShownPercent = nPercent;
            hooks.fnProgress(nPercent);
        }
    }
    m_pWriter = nullptr;
    return result;
}

CTxSender::Result CTxSender::SendAll(HANDLE hTxDevice, const std::vector<DataReport>& reports) {
    const CBusyScope busy(m_bBusy);
    if (!m_pStreamWriter || m_pStreamWriter->IsCancelled()) {
        m_pStreamWriter.reset();
        m_pStreamWriter = std::make_unique<CReportWriter>(m_waiting.fnWake);
    }
    m_pWriter = m_pStreamWriter.get();
    m_pWriter->StartAll(hTxDevice, reports);
    const Result result = ResultOf(WaitForWrite(*m_pWriter));
    m_pWriter = nullptr;
    return result;
}

void CTxSender::Cancel() {
    if (m_pWriter != nullptr) {
        m_pWriter->Cancel();
    }
}

// The writer wakes the wait when it finishes, so nothing spins.
CReportWriter::Status CTxSender::WaitForWrite(CReportWriter& writer) {
    for (;;) {
        DWORD nCount = 0;
        const CReportWriter::Status status = writer.Poll(nCount);
        if (status != CReportWriter::Status::InProgress) {
            return status;
        }
        m_waiting.fnWait();
    }
}
