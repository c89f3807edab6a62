#pragma once

#include "platform/WinTypes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A bridge handle and the bridge at its other end, joined as the system's virtual bridge
// joins them: on Linux a pair of packet sockets, on Windows a named pipe in message mode.
// Each system's part is behind this header, so that the cases of report I/O build
// unchanged on every system.
class CReportPair {
public:
    // kind: one of ReportPairKinds(). bHoldsLittle: the far end holds only a few reports
    // unread before a write to it waits.
    explicit CReportPair(const std::string& kind, bool bHoldsLittle = false);
    ~CReportPair();
    CReportPair(const CReportPair&) = delete;
    CReportPair& operator=(const CReportPair&) = delete;

    HANDLE Handle() const;
    // The bridge sends one input report, given as the bytes after its report identifier;
    // false on failure.
    bool Send(const std::vector<std::uint8_t>& reportProper);
    // The next output report the handle wrote, all its bytes, or nothing within the time.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds timeout);
    // Unplugs the bridge: what it sent stays readable, then the handle's reads fail.
    void CloseBridge();

private:
    struct Ends;
    std::unique_ptr<Ends> m_pEnds;
};

// The kinds of handle every case runs on: a socket on Linux; on Windows a handle opened for
// overlapped I/O and a synchronous one, since the maker's library may open its handles
// either way.
std::vector<std::string> ReportPairKinds();
