#include "tests/platform/ReportPair.h"

#include "tests/platform/win32/MessagePipe.h"

#include <algorithm>

namespace {

constexpr const char* kOverlapped = "Overlapped";

} // namespace

struct CReportPair::Ends {
    CMessagePipe pipe;
};

CReportPair::CReportPair(const std::string& kind, bool bHoldsLittle)
    : m_pEnds(new Ends{
          CMessagePipe(kind == kOverlapped ? HandleMode::Overlapped : HandleMode::Synchronous,
                       bHoldsLittle ? 64 : 64 * 1024)}) {}

CReportPair::~CReportPair() = default;

HANDLE CReportPair::Handle() const {
    return m_pEnds->pipe.Handle();
}

bool CReportPair::Send(const std::vector<std::uint8_t>& reportProper) {
    // A virtual bridge's pipe carries an input report as a HID device's read gives it,
    // with the report identifier 0 in front.
    std::vector<std::uint8_t> message(1 + reportProper.size(), 0);
    std::copy(reportProper.begin(), reportProper.end(), message.begin() + 1);
    return m_pEnds->pipe.Send(message);
}

std::optional<std::vector<std::uint8_t>> CReportPair::Receive(std::chrono::milliseconds timeout) {
    return m_pEnds->pipe.Receive(static_cast<DWORD>(timeout.count()));
}

void CReportPair::CloseBridge() {
    m_pEnds->pipe.CloseBridge();
}

std::vector<std::string> ReportPairKinds() {
    return {kOverlapped, "Synchronous"};
}
