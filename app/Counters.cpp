#include "app/TavrinDlg.h"

#include "platform/DebugTrace.h"
#include "platform/StringTable.h"

#include <string>

namespace {

std::u16string Number(std::uint64_t nValue) {
    const std::string text = std::to_string(nValue);
    return {text.begin(), text.end()};
}

} // namespace

// A Start counts from zero, and nothing is lost yet.
void CTavrinDlg::StartCounting() {
    m_counters.Restart(m_sender.PayloadBytesWritten());
    m_nRxOverrunsTold = 0;
    RestoreTitle();
}

std::uint64_t CTavrinDlg::RxOverrunsSinceStart() const {
    return m_counters.Overruns(m_reader.Overruns());
}

std::u16string CTavrinDlg::FormatCounters(int nTextId) const {
    const CConnectionCounters::Counts counts =
        m_counters.Now(m_sender.PayloadBytesWritten(), m_reader.Overruns());
    return FormatString(nTextId,
                        {Number(counts.nReceived), Number(counts.nSent), Number(counts.nOverruns)});
}

// Once the reader has left and what it read is in the list, so that the figures are final.
void CTavrinDlg::TraceCounters() {
    OutputDebugStringW(FormatCounters(IDS_COUNTERS_TRACE));
}
