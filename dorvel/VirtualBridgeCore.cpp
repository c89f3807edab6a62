#include "dorvel/VirtualBridgeCore.h"

#include "dorvel/BridgeName.h"

#include <cstdio>

std::string MakeUniqueBridgeName(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(floor<nanoseconds>(now - day));
    std::array<char, 64> szName{};
    std::snprintf(szName.data(), szName.size(), "vb-%04d%02u%02uT%02d%02d%02d.%09lldZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<long long>(time.subseconds().count()));
    return szName.data();
}

CVirtualBridgeCore::CVirtualBridgeCore(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                                       VirtualBridgeTiming timing)
    : m_wire(std::move(pUart), timing), m_sinks(std::move(sinks)) {}

bool CVirtualBridgeCore::Attach(const std::string& strName, const PrepareFn& fnPrepare,
                                const ListenFn& fnListen, std::string& strError) {
    if (!strName.empty() && !IsValidBridgeName(strName)) {
        strError = "not a usable bridge name: " + strName;
        return false;
    }
    if (!fnPrepare(strError)) {
        return false;
    }
    // A made-up name can only clash with a bridge attached in the same nanosecond.
    const int nTries = strName.empty() ? 3 : 1;
    for (int nTry = 0; nTry < nTries; ++nTry) {
        m_strName =
            strName.empty() ? MakeUniqueBridgeName(std::chrono::system_clock::now()) : strName;
        if (fnListen(m_strName, strError)) {
            m_strSerial = strName;
            m_wire.PowerOn();
            m_sinks.Event("attached " + m_strName + ' ' + m_wire.Uart().Describe());
            return true;
        }
    }
    return false;
}

std::uint64_t CVirtualBridgeCore::Open() {
    const std::uint64_t nHandle = ++m_nOpenedHandles;
    m_sinks.Event("open");
    return nHandle;
}

void CVirtualBridgeCore::Close(CDropTally& drops, Clock::time_point now) {
    if (const std::optional<std::string> strLine = drops.TakeLine(now, true)) {
        m_sinks.Event(*strLine);
    }
    m_sinks.Event("close");
}

std::vector<std::uint8_t> CVirtualBridgeCore::Answer(const ControlRequest& request,
                                                     std::string& strEvent) {
    return request.eOp == EControlOp::GetSerialNumber ? SerialNumberReply(m_strSerial)
                                                      : m_wire.Answer(request, strEvent);
}

void CVirtualBridgeCore::TakePacket(std::span<const std::uint8_t> bytes, bool bTruncated) {
    if (bTruncated) {
        Drop("a packet longer than any report");
    } else if (bytes.size() != kOutputReportSize) {
        Drop("a packet of " + std::to_string(bytes.size()) + " bytes");
    } else if (const std::optional<std::string> strWhy =
                   m_wire.TakeOutputReport(bytes, Clock::now())) {
        Drop(*strWhy);
    }
}

void CVirtualBridgeCore::Drop(const std::string& strWhy) {
    const std::uint64_t nDropped = ++m_nDroppedPackets;
    m_sinks.Warning("dropped " + strWhy + " (" + std::to_string(nDropped) + " so far)");
}
